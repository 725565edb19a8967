#pragma once

#include "zelto_player/core/audio_player/domain/lyrics_source.h"

#include <memory>

class LrclibTrackLyrics;

// Lyrics of Drive tracks from LRCLIB, for the artist and title that the file's name gives
// ("Artist - Title.mp3"): Drive keeps no tags of its own.
class DriveLyricsSource final : public LyricsSource {
public:
    explicit DriveLyricsSource(std::shared_ptr<LrclibTrackLyrics> lrclib);

    ZeltoMusicSource source() const override { return ZeltoMusicSource::gDrive; }
    QCoro::Task<Result<Lyrics, Failures>> lyricsFor(ZeltoMusicMetaDataModel track) override;

private:
    std::shared_ptr<LrclibTrackLyrics> m_lrclib;
};
