/*
 * Fills a library database with made-up tracks that have no files behind them. A seeded random
 * generator draws words from a fixed list to build artist names, album names and titles. Each
 * track becomes one scanned-track record in a single scan, and the library's track store applies
 * that scan in one call, as if a folder scan had just found every track.
 */
#include "synthetic_library.h"

#include "zelto_player/features/library/data/library_tracks.h"

#include <QRandomGenerator>
#include <QStringList>

namespace {

// Every phrase is drawn from these 30 words, a few with accents or umlauts, so a large library
// repeats them heavily and one searched word matches many rows.
const QStringList words{
    QStringLiteral("summer"), QStringLiteral("rain"),   QStringLiteral("night"),
    QStringLiteral("été"),    QStringLiteral("indien"), QStringLiteral("blue"),
    QStringLiteral("river"),  QStringLiteral("light"),  QStringLiteral("heart"),
    QStringLiteral("señor"),  QStringLiteral("dream"),  QStringLiteral("city"),
    QStringLiteral("fire"),   QStringLiteral("café"),   QStringLiteral("road"),
    QStringLiteral("golden"), QStringLiteral("shadow"), QStringLiteral("ocean"),
    QStringLiteral("wild"),   QStringLiteral("Ünal"),   QStringLiteral("midnight"),
    QStringLiteral("echo"),   QStringLiteral("silver"), QStringLiteral("morning"),
    QStringLiteral("dance"),  QStringLiteral("über"),   QStringLiteral("velvet"),
    QStringLiteral("storm"),  QStringLiteral("paper"),  QStringLiteral("garden")};

// Picks between `fewest` and `most` words, both inclusive, because the generator's upper bound is
// exclusive (hence the +1): (1, 3) gives 1, 2 or 3 words. The first word is capitalised, so
// callers pass `fewest` of at least 1.
QString phrase(QRandomGenerator& random, int fewest, int most) {
    QStringList picked;
    const int length = int(random.bounded(fewest, most + 1));
    for (int i = 0; i < length; ++i)
        picked << words.at(int(random.bounded(qsizetype(words.size()))));
    picked.first()[0] = picked.first()[0].toUpper();
    return picked.join(u' ');
}

} // namespace

Outcome<void> fillSyntheticLibrary(LibraryDatabase& database, int count) {
    QRandomGenerator random(20261215); // the same library in every run
    // One artist per 20 tracks, at least one so that `i % artists` below has a non-zero divisor:
    // 100,000 tracks give 5,000 artists, and 0 tracks give 1.
    const int artists = std::max(1, count / 20);
    QStringList artistNames;
    for (int i = 0; i < artists; ++i)
        artistNames << phrase(random, 1, 3) + QStringLiteral(" %1").arg(i);
    MusicFolderScan scan;
    scan.changed.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Tracks go round-robin over the artists, so artist k gets tracks k, k + artists, k +
        // 2·artists, and so on.
        const QString& artist = artistNames.at(i % artists);
        // The album suffix follows the same 12-track cycle as the track number: i = 25 gives
        // suffix 2 and track number 2.
        const QString album = phrase(random, 1, 3) + QStringLiteral(" %1").arg(i / 12);
        const QString title = phrase(random, 2, 4);
        AudioTags tags;
        tags.title = title;
        tags.artist = artist;
        tags.album = album;
        tags.trackNumber = i % 12 + 1;
        // Lengths run from 2 minutes up to just under 6: 120,000 ms plus 0–239,999 ms.
        tags.durationMs = 120'000 + random.bounded(240'000);
        tags.hasCover = i % 3 == 0;
        // The path is artist/album/NN title.flac, with the track number padded to two digits, e.g.
        // "03".
        scan.changed << ScannedTrack{QStringLiteral("/home/listener/Music/%1/%2/%3 %4.flac")
                                         .arg(artist, album)
                                         .arg(tags.trackNumber, 2, 10, QLatin1Char('0'))
                                         .arg(title),
                                     {8'000'000 + i, 1'700'000'000'000 + i},
                                     tags};
    }
    // The returned outcome is the caller's only sign that storing failed.
    return LibraryTracks(database).apply(scan);
}
