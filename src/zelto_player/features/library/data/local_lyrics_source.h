#pragma once

#include "zelto_player/core/audio_player/domain/lyrics_source.h"

#include <memory>

class LrclibTrackLyrics;

// Lyrics of tracks on the disk: the .lrc file beside the audio file (same base name), else
// LRCLIB's for the file's tags. The origin of a file's lyrics is the .lrc file's name.
class LocalLyricsSource final : public LyricsSource {
public:
    explicit LocalLyricsSource(std::shared_ptr<LrclibTrackLyrics> lrclib);

    ZeltoMusicSource source() const override { return ZeltoMusicSource::local; }
    QCoro::Task<Result<Lyrics, Failures>> lyricsFor(ZeltoMusicMetaDataModel track) override;

private:
    std::shared_ptr<LrclibTrackLyrics> m_lrclib;
};
