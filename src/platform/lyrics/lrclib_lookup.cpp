/*
 * Finds one track's lyric text. When an artist is given, lyricsFor asks the client's get first. It
 * falls back to search when get finds no record, or a record with neither lyrics nor the
 * instrumental flag. bestMatch picks among the search results, and lyricTextOf turns the chosen
 * record into text.
 */
#include "lrclib_lookup.h"

#include "lrc_text.h"

#include <cmath>

namespace {

// An instrumental record gives no text. So does one whose lyrics end up empty after conversion,
// e.g. synced lyrics made only of ID tags.
std::optional<QString> lyricTextOf(const LrclibRecord& record) {
    if (!record.hasLyrics())
        return std::nullopt;
    const QString text = record.syncedLyrics.isEmpty() ? LrcText::plain(record.plainLyrics)
                                                       : LrcText::normalised(record.syncedLyrics);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

const LrclibRecord* bestMatch(const QList<LrclibRecord>& records,
                              std::optional<int> durationSeconds) {
    const LrclibRecord* plainOnly = nullptr;
    for (const LrclibRecord& record : records) {
        if (!record.hasLyrics())
            continue;
        // With a known length of 200 s, records of 197 to 203 s stay and one of 204 s is passed
        // over.
        if (durationSeconds && std::abs(record.durationSeconds - *durationSeconds) >
                                   LrclibLookup::kLengthToleranceSeconds)
            continue;
        // The first synced record in range wins at once. The first plain-only one is just kept, in
        // case no synced record follows.
        if (!record.syncedLyrics.isEmpty())
            return &record;
        if (!plainOnly)
            plainOnly = &record;
    }
    return plainOnly;
}

} // namespace

LrclibLookup::LrclibLookup(std::unique_ptr<LrclibClient> client)
    : m_client(std::move(client)) {}

QCoro::Task<Outcome<std::optional<QString>>> LrclibLookup::lyricsFor(LrclibQuery query) {
    if (query.trackName.trimmed().isEmpty())
        co_return std::optional<QString>();
    if (!query.artistName.trimmed().isEmpty()) {
        const Outcome<std::optional<LrclibRecord>> match = co_await m_client->get(query);
        if (!match)
            co_return std::unexpected(match.error());
        // An instrumental record settles it; a record without any lyrics leaves the search.
        if (*match && ((*match)->instrumental || (*match)->hasLyrics()))
            co_return lyricTextOf(**match);
    }
    const Outcome<QList<LrclibRecord>> found = co_await m_client->search(query);
    if (!found)
        co_return std::unexpected(found.error());
    const LrclibRecord* best = bestMatch(*found, query.durationSeconds);
    if (!best)
        co_return std::optional<QString>();
    co_return lyricTextOf(*best);
}
