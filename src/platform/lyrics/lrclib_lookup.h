#pragma once

#include "lrclib_client.h"

#include <memory>

// A track's lyrics from LRCLIB: the record of its signature, else the best search match.
class LrclibLookup {
public:
    // How far a search match's length may be from the track's: LRCLIB's own /api/get allows 2 s,
    // a video or a file of another release is often a little longer.
    static constexpr double kLengthToleranceSeconds = 3;

    explicit LrclibLookup(std::unique_ptr<LrclibClient> client);

    // The lyric text: normalised LRC lines when the record is synced, else its untimed lines.
    // None when LRCLIB has no record with lyrics for the track, or its record says instrumental.
    // /api/get needs an artist; without one only the search is asked. Among search matches, the
    // first within the length tolerance (any, when the length is unknown) that has lyrics wins,
    // synced ones before plain ones.
    QCoro::Task<Outcome<std::optional<QString>>> lyricsFor(LrclibQuery query);

private:
    std::unique_ptr<LrclibClient> m_client;
};
