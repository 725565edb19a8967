/*
 * Turns a song title, album and length into an LRCLIB query and maps the lookup's outcome to
 * lyrics or a failure record.
 */
#include "lrclib_track_lyrics.h"

#include "common/logging.h"
#include "platform/lyrics/lrclib_lookup.h"

#include <cmath>

LrclibTrackLyrics::LrclibTrackLyrics(std::unique_ptr<LrclibLookup> lookup)
    : m_lookup(std::move(lookup)) {}

LrclibTrackLyrics::~LrclibTrackLyrics() = default;

std::shared_ptr<LrclibTrackLyrics> LrclibTrackLyrics::create(QUrl base) {
    return std::make_shared<LrclibTrackLyrics>(
        std::make_unique<LrclibLookup>(std::make_unique<LrclibClient>(
            std::move(base), QByteArrayLiteral("zeltomusic/" ZELTO_VERSION))));
}

QCoro::Task<Result<Lyrics, Failures>>
LrclibTrackLyrics::lyricsFor(SongTitle song, QString album, std::chrono::microseconds length) {
    LrclibQuery query{song.title, song.artist, album, std::nullopt};
    // Microseconds are rounded to whole seconds: 215,600,000 gives 216. A zero or negative length
    // leaves the duration unset.
    if (length.count() > 0)
        query.durationSeconds = int(std::lround(length.count() / 1e6));
    const Outcome<std::optional<QString>> text = co_await m_lookup->lyricsFor(query);
    // A service error becomes a failure that carries its message, while no match yields an empty
    // message, so callers can tell the two cases apart.
    if (!text) {
        qCWarning(lcLyrics).noquote() << text.error().message;
        co_return std::unexpected(Failures(LyricsLoadFailure{text.error().message}));
    }
    if (!*text) {
        qCDebug(lcLyrics).noquote()
            << "LRCLIB has no lyrics for" << song.artist << '-' << song.title;
        co_return std::unexpected(Failures(LyricsLoadFailure{}));
    }
    co_return Lyrics{**text, kOrigin};
}
