/*
 * Finds lyrics for a Drive track by asking LRCLIB with the title parsed from its file name, a null
 * QString as the second argument, and the track's duration.
 */
#include "drive_lyrics_source.h"

#include "zelto_player/core/lyrics/lrclib_track_lyrics.h"

DriveLyricsSource::DriveLyricsSource(std::shared_ptr<LrclibTrackLyrics> lrclib)
    : m_lrclib(std::move(lrclib)) {}

QCoro::Task<Result<Lyrics, Failures>> DriveLyricsSource::lyricsFor(ZeltoMusicMetaDataModel track) {
    co_return co_await m_lrclib->lyricsFor(SongTitle::fromFileName(track.title()), QString(),
                                           track.duration());
}
