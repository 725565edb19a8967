/*
 * Reads and writes the tracks table through the connection of the shared LibraryDatabase. The
 * scanner uses knownFiles to tell unchanged files from changed ones. It uses apply to store each
 * batch of read tracks and the removed locations. It uses isEmpty and holdsTracksOutside to decide
 * whether a scan is needed. tracks lists everything stored.
 */
#include "library_tracks.h"

#include "library_database.h"
#include "library_sql.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// Inserts a new location, or updates every read column of an existing one. added_ms is left out of
// the update, so a track keeps the time it was first stored.
const QString upsertTrack = QStringLiteral(
    "INSERT INTO tracks (location, size, modified_ms, title, artist, album, album_artist,"
    " track_number, disc_number, year, genre, duration_ms, has_cover, added_ms)"
    " VALUES (:location, :size, :modified, :title, :artist, :album, :albumArtist, :track, :disc,"
    " :year, :genre, :duration, :cover, :added)"
    " ON CONFLICT (location) DO UPDATE SET size = excluded.size,"
    " modified_ms = excluded.modified_ms, title = excluded.title, artist = excluded.artist,"
    " album = excluded.album, album_artist = excluded.album_artist,"
    " track_number = excluded.track_number, disc_number = excluded.disc_number,"
    " year = excluded.year, genre = excluded.genre, duration_ms = excluded.duration_ms,"
    " has_cover = excluded.has_cover");

// Rebinds every placeholder on the one prepared statement, so each call fully replaces the
// previous track's values. Text tags go through sqlText because the text columns are NOT NULL.
Outcome<void> store(QSqlQuery& insert, const ScannedTrack& track, qint64 now) {
    const AudioTags& tags = track.tags;
    insert.bindValue(QStringLiteral(":location"), track.location);
    insert.bindValue(QStringLiteral(":size"), track.file.size);
    insert.bindValue(QStringLiteral(":modified"), track.file.modifiedMs);
    insert.bindValue(QStringLiteral(":title"), sqlText(tags.title));
    insert.bindValue(QStringLiteral(":artist"), sqlText(tags.artist));
    insert.bindValue(QStringLiteral(":album"), sqlText(tags.album));
    insert.bindValue(QStringLiteral(":albumArtist"), sqlText(tags.albumArtist));
    insert.bindValue(QStringLiteral(":track"), tags.trackNumber);
    insert.bindValue(QStringLiteral(":disc"), tags.discNumber);
    insert.bindValue(QStringLiteral(":year"), tags.year);
    insert.bindValue(QStringLiteral(":genre"), sqlText(tags.genre));
    insert.bindValue(QStringLiteral(":duration"), tags.durationMs);
    insert.bindValue(QStringLiteral(":cover"), tags.hasCover);
    insert.bindValue(QStringLiteral(":added"), now);
    return execute(insert);
}

} // namespace

LibraryTracks::LibraryTracks(LibraryDatabase& database)
    : m_database(database) {}

Outcome<QHash<QString, KnownFile>> LibraryTracks::knownFiles() const {
    QSqlQuery query(m_database.connection());
    if (!query.exec(QStringLiteral("SELECT location, size, modified_ms FROM tracks")))
        return std::unexpected(sqlFailure(query));
    QHash<QString, KnownFile> files;
    while (query.next())
        files.insert(query.value(0).toString(),
                     KnownFile{query.value(1).toLongLong(), query.value(2).toLongLong()});
    return files;
}

Outcome<bool> LibraryTracks::isEmpty() const {
    QSqlQuery query(m_database.connection());
    // EXISTS yields 1 when any track is stored. A query that gives no row is reported as a
    // failure.
    if (!query.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tracks)")) || !query.next())
        return std::unexpected(sqlFailure(query));
    return !query.value(0).toBool();
}

Outcome<bool> LibraryTracks::holdsTracksOutside(const QStringList& folders) const {
    QStringList inside;
    // One prefix test per folder, each with two placeholders, both bound to the same prefix below.
    for (qsizetype i = 0; i < folders.size(); ++i)
        inside << QStringLiteral("substr(location, 1, length(?)) = ?");
    QSqlQuery query(m_database.connection());
    query.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tracks") +
                  (inside.isEmpty() ? QString()
                                    : QStringLiteral(" WHERE NOT (") +
                                          inside.join(QStringLiteral(" OR ")) + u')') +
                  u')');
    for (const QString& folder : folders) {
        // The trailing slash keeps a folder from claiming its siblings. For /home/a/Music the
        // prefix is /home/a/Music/, while a track at /home/a/Music2/x.mp3 starts /home/a/Music2,
        // so it counts as outside. With no folders there is no WHERE clause, and any stored track
        // counts as outside.
        const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
        query.addBindValue(prefix);
        query.addBindValue(prefix);
    }
    if (auto ran = execute(query); !ran)
        return std::unexpected(ran.error());
    if (!query.next())
        return std::unexpected(sqlFailure(query));
    return query.value(0).toBool();
}

Outcome<void> LibraryTracks::apply(const MusicFolderScan& scan) {
    // Nothing to store or forget, so no transaction is opened.
    if (scan.changed.isEmpty() && scan.removed.isEmpty())
        return {};
    QSqlDatabase database = m_database.connection();
    // The lambda runs within inTransaction, so the references it captures outlive it. An error on
    // any row returns at once and rolls the whole batch back.
    return inTransaction(database, [&database, &scan]() -> Outcome<void> {
        // One timestamp per batch: every track the batch inserts gets the same added time.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QSqlQuery insert(database);
        insert.prepare(upsertTrack);
        for (const ScannedTrack& track : scan.changed)
            if (auto stored = store(insert, track, now); !stored)
                return stored;
        QSqlQuery remove(database);
        remove.prepare(QStringLiteral("DELETE FROM tracks WHERE location = :location"));
        for (const QString& location : scan.removed) {
            remove.bindValue(QStringLiteral(":location"), location);
            if (auto removed = execute(remove); !removed)
                return removed;
        }
        return {};
    });
}

Outcome<QList<ScannedTrack>> LibraryTracks::tracks() const {
    QSqlQuery query(m_database.connection());
    if (!query.exec(QStringLiteral(
            "SELECT location, size, modified_ms, title, artist, album, album_artist, track_number,"
            " disc_number, year, genre, duration_ms, has_cover, added_ms FROM tracks"
            " ORDER BY location")))
        return std::unexpected(sqlFailure(query));
    // The values are read by position, so they must follow the SELECT's column order and the order
    // of ScannedTrack's members.
    QList<ScannedTrack> tracks;
    while (query.next())
        tracks << ScannedTrack{query.value(0).toString(),
                               {query.value(1).toLongLong(), query.value(2).toLongLong()},
                               {query.value(3).toString(), query.value(4).toString(),
                                query.value(5).toString(), query.value(6).toString(),
                                query.value(7).toInt(), query.value(8).toInt(),
                                query.value(9).toInt(), query.value(10).toString(),
                                query.value(11).toLongLong(), query.value(12).toBool()},
                               query.value(13).toLongLong()};
    return tracks;
}
