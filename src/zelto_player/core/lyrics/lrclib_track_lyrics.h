#pragma once

#include "song_title.h"

#include "platform/lyrics/lrclib_client.h"
#include "zelto_player/core/audio_player/domain/lyrics_source.h"

#include <chrono>
#include <memory>

class LrclibLookup;

// Lyrics from LRCLIB, for the sources whose own lyrics ran out: videos without English captions,
// files without an .lrc beside them. Their origin reads "LRCLIB".
class LrclibTrackLyrics {
public:
    static inline const QString kOrigin = QStringLiteral("LRCLIB");

    explicit LrclibTrackLyrics(std::unique_ptr<LrclibLookup> lookup);
    ~LrclibTrackLyrics();

    // The app's client of the service at `base` (its root address, LrclibClient::defaultBase()
    // unless configured), introducing itself with the app's name and version.
    static std::shared_ptr<LrclibTrackLyrics> create(QUrl base = LrclibClient::defaultBase());

    // The song's lyrics; album and length narrow the match where known (empty, zero: unknown).
    QCoro::Task<Result<Lyrics, Failures>> lyricsFor(SongTitle song, QString album,
                                                    std::chrono::microseconds length);

private:
    std::unique_ptr<LrclibLookup> m_lookup;
};
