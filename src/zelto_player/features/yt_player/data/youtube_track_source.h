#pragma once

#include "zelto_player/core/audio_player/domain/lyrics_source.h"
#include "zelto_player/core/audio_player/domain/track_source.h"

class YTPlayerUseCase;

// Plays a YouTube track through the direct address of its best audio stream, looked up at
// play time (the addresses expire), and gives its English captions as lyrics.
class YouTubeTrackSource final : public TrackSource, public LyricsSource {
public:
    explicit YouTubeTrackSource(YTPlayerUseCase& youtube);

    ZeltoMusicSource source() const override { return ZeltoMusicSource::youtube; }
    QCoro::Task<Outcome<ResolvedTrack>> resolve(ZeltoMusicMetaDataModel track) override;
    QCoro::Task<Result<QString, Failures>> lyricsFor(ZeltoMusicMetaDataModel track) override;

private:
    YTPlayerUseCase& m_youtube;
};
