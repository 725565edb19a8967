#pragma once

#include "zelto_player/core/audio_player/domain/lyrics_source.h"
#include "zelto_player/core/audio_player/domain/track_source.h"

#include <memory>

class LrclibTrackLyrics;
class YTPlayerUseCase;

// Plays a YouTube track through the direct address of its best audio stream, looked up at
// play time (the addresses expire). Its lyrics are the video's English captions, else LRCLIB's
// for the artist and title that the video's title and channel name.
class YouTubeTrackSource final : public TrackSource, public LyricsSource {
public:
    static inline const QString kCaptionsOrigin = QStringLiteral("YouTube captions");

    YouTubeTrackSource(YTPlayerUseCase& youtube, std::shared_ptr<LrclibTrackLyrics> lrclib);

    ZeltoMusicSource source() const override { return ZeltoMusicSource::youtube; }
    QCoro::Task<Outcome<ResolvedTrack>> resolve(ZeltoMusicMetaDataModel track) override;
    QCoro::Task<Result<Lyrics, Failures>> lyricsFor(ZeltoMusicMetaDataModel track) override;

private:
    YTPlayerUseCase& m_youtube;
    std::shared_ptr<LrclibTrackLyrics> m_lrclib;
};
