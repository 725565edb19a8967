/*
 * Reads track data from the library database for the views. indexedTracks loads the searchable
 * fields of every track, and records fetches whole records by id in batches. artists groups in
 * SQL; albums loads the grouping fields in play order and hands them to groupIntoAlbums.
 * tracksOfAlbum turns an album's id list back into records through records, keeping the album's
 * order. Every query uses the connection the LibraryDatabase gives, and any failure comes back as
 * an Outcome error instead of a partial list.
 */
#include "library_catalog.h"

#include "cover_art.h"
#include "library_database.h"
#include "library_sql.h"

#include <QFileInfo>
#include <QHash>

namespace {

// recordOf reads these by position (0 id, 1 location, 2 size, 3 title, 4 artist, 5 duration_ms, 6
// has_cover); reordering them changes which field each value fills.
const QString recordColumns =
    QStringLiteral("id, location, size, title, artist, duration_ms, has_cover");
// Ids are bound in groups under SQLite's limit on bound values.
constexpr size_t idsPerQuery = 500;

ZeltoMusicMetaDataModel recordOf(const QSqlQuery& row, const QString& defaultAlbumArtUrl) {
    const QString location = row.value(1).toString();
    // The type is the lower-cased suffix with a dot, e.g. "Song.MP3" gives ".mp3"; a track without
    // a cover gets the default art address.
    return {row.value(3).toString(),
            row.value(4).toString(),
            row.value(2).toLongLong(),
            u'.' + QFileInfo(location).suffix().toLower(),
            ZeltoMusicSource::local,
            std::chrono::milliseconds(row.value(5).toLongLong()),
            location,
            row.value(6).toBool() ? coverAddressFor(location) : defaultAlbumArtUrl,
            0};
}

// Expects columns name, artist, count and cover location; year and track ids stay at their
// defaults.
Outcome<QList<TrackGroup>> groups(QSqlDatabase database, const QString& statement) {
    QSqlQuery query(database);
    if (!query.exec(statement))
        return std::unexpected(sqlFailure(query));
    QList<TrackGroup> found;
    while (query.next())
        found << TrackGroup{query.value(0).toString(), query.value(1).toString(),
                            query.value(2).toInt(), query.value(3).toString()};
    return found;
}

} // namespace

LibraryCatalog::LibraryCatalog(LibraryDatabase& database, QString defaultAlbumArtUrl)
    : m_database(database)
    , m_defaultAlbumArtUrl(std::move(defaultAlbumArtUrl)) {}

Outcome<std::vector<IndexedTrack>> LibraryCatalog::indexedTracks() const {
    QSqlQuery query(m_database.connection());
    // Rows are read once in order, so the driver need not keep them for scrolling back.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT id, title, artist, album, added_ms FROM tracks")))
        return std::unexpected(sqlFailure(query));
    std::vector<IndexedTrack> found;
    while (query.next())
        found.push_back({query.value(0).toLongLong(), query.value(1).toString(),
                         query.value(2).toString(), query.value(3).toString(),
                         query.value(4).toLongLong()});
    return found;
}

Outcome<QHash<qint64, ZeltoMusicMetaDataModel>>
LibraryCatalog::records(const std::vector<qint64>& ids) const {
    QHash<qint64, ZeltoMusicMetaDataModel> byId;
    byId.reserve(qsizetype(ids.size()));
    // Example: 1234 ids run as three queries with 500, 500 and 234 placeholders.
    for (size_t first = 0; first < ids.size(); first += idsPerQuery) {
        const size_t last = std::min(ids.size(), first + idsPerQuery);
        QStringList marks;
        for (size_t i = first; i < last; ++i)
            marks << QStringLiteral("?");
        QSqlQuery query(m_database.connection());
        query.setForwardOnly(true);
        // Each batch is prepared afresh because the last one may need fewer placeholders.
        query.prepare(QStringLiteral("SELECT ") + recordColumns +
                      QStringLiteral(" FROM tracks WHERE id IN (") + marks.join(u',') + u')');
        for (size_t i = first; i < last; ++i)
            query.addBindValue(ids[i]);
        // A failure in any batch discards the rows of earlier batches too.
        if (auto ran = execute(query); !ran)
            return std::unexpected(ran.error());
        // Ids with no row are simply absent, and a repeated id yields one entry.
        while (query.next())
            byId.insert(query.value(0).toLongLong(), recordOf(query, m_defaultAlbumArtUrl));
    }
    return byId;
}

Outcome<QList<TrackGroup>> LibraryCatalog::artists() const {
    return groups(m_database.connection(),
                  QStringLiteral("SELECT artist, '', COUNT(*),"
                                 " MIN(CASE has_cover WHEN 1 THEN location END)"
                                 " FROM tracks GROUP BY artist ORDER BY artist COLLATE NOCASE"));
}

Outcome<QList<TrackGroup>> LibraryCatalog::albums() const {
    QSqlQuery query(m_database.connection());
    query.setForwardOnly(true);
    // Rows are ordered by disc, number and title across the whole table, and groupIntoAlbums keeps
    // that order within each album's trackIds.
    if (!query.exec(QStringLiteral("SELECT id, location, album, album_artist, artist, year,"
                                   " has_cover FROM tracks"
                                   " ORDER BY disc_number, track_number, title COLLATE NOCASE")))
        return std::unexpected(sqlFailure(query));
    QList<AlbumTrack> tracks;
    while (query.next())
        tracks << AlbumTrack{query.value(0).toLongLong(), query.value(1).toString(),
                             query.value(2).toString(),   query.value(3).toString(),
                             query.value(4).toString(),   query.value(5).toInt(),
                             query.value(6).toBool()};
    return groupIntoAlbums(tracks);
}

Outcome<ZeltoTrackList> LibraryCatalog::tracksOfArtist(const QString& artist) const {
    QSqlQuery query(m_database.connection());
    query.prepare(QStringLiteral("SELECT ") + recordColumns +
                  QStringLiteral(" FROM tracks WHERE artist = :artist"
                                 " ORDER BY album COLLATE NOCASE, disc_number, track_number,"
                                 " title COLLATE NOCASE"));
    query.bindValue(QStringLiteral(":artist"), sqlText(artist));
    return recordsOf(query);
}

Outcome<ZeltoTrackList> LibraryCatalog::tracksOfAlbum(const TrackGroup& album) const {
    // The album's trackIds set the order; ids whose rows are gone are skipped rather than failing
    // the call.
    const std::vector<qint64> ids(album.trackIds.cbegin(), album.trackIds.cend());
    const Outcome<QHash<qint64, ZeltoMusicMetaDataModel>> byId = records(ids);
    if (!byId)
        return std::unexpected(byId.error());
    ZeltoTrackList found;
    for (const qint64 id : ids)
        if (const auto record = byId->constFind(id); record != byId->cend())
            found << *record;
    return found;
}

// The query must select the record columns in recordColumns order, since recordOf reads them by
// position.
Outcome<ZeltoTrackList> LibraryCatalog::recordsOf(QSqlQuery& query) const {
    if (auto ran = execute(query); !ran)
        return std::unexpected(ran.error());
    ZeltoTrackList found;
    while (query.next())
        found << recordOf(query, m_defaultAlbumArtUrl);
    return found;
}
