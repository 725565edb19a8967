/*
 * Keeps playlists and their ordered entries in the library database. Positions in a playlist run
 * from 0 to count - 1 with no gaps: append writes at count, removeAt closes the gap it leaves, and
 * move parks the moved entry past the end while the others shift. Steps that touch several rows
 * run in one transaction through inTransaction. rename and append first check that the playlist
 * still exists, and positions given by callers are checked against the count.
 */
#include "playlist_store.h"

#include "library_database.h"
#include "library_sql.h"
#include "stored_track.h"

#include <QDateTime>

namespace {

// Binds :playlist and runs the statement.
Outcome<void> runFor(QSqlQuery& query, qint64 playlist) {
    // Statements that name the playlist as :playlist bind it here as their last step.
    query.bindValue(QStringLiteral(":playlist"), playlist);
    return execute(query);
}

// Turns a missing playlist into an error message instead of an empty result.
Outcome<void> exists(QSqlDatabase& database, qint64 playlist) {
    QSqlQuery query(database);
    query.prepare(QStringLiteral("SELECT 1 FROM playlists WHERE id = :playlist"));
    if (auto ran = runFor(query, playlist); !ran)
        return ran;
    if (!query.next())
        return platformError(QStringLiteral("That playlist no longer exists."));
    return {};
}

// Shifts the positions in [first, last] by `by`. Positions are part of the key, so rows are
// first moved out of the way (negated) and then put in their new place.
Outcome<void> shift(QSqlDatabase& database, qint64 playlist, int first, int last, int by) {
    QSqlQuery out(database);
    // Example: shifting 3..5 by -1 first makes them -4, -5, -6, then -1 - (-4) - 1 gives 2, and
    // likewise 3 and 4. The second statement takes every negative position in the playlist, so no
    // row may hold one beforehand.
    out.prepare(
        QStringLiteral("UPDATE playlist_entries SET position = -1 - position"
                       " WHERE playlist_id = :playlist AND position BETWEEN :first AND :last"));
    out.bindValue(QStringLiteral(":first"), first);
    out.bindValue(QStringLiteral(":last"), last);
    if (auto moved = runFor(out, playlist); !moved)
        return moved;
    QSqlQuery back(database);
    back.prepare(QStringLiteral("UPDATE playlist_entries SET position = -1 - position + :by"
                                " WHERE playlist_id = :playlist AND position < 0"));
    back.bindValue(QStringLiteral(":by"), by);
    return runFor(back, playlist);
}

Outcome<void> setPosition(QSqlDatabase& database, qint64 playlist, int from, int to) {
    QSqlQuery query(database);
    // Moves the single entry at from to to; the caller makes sure to is free.
    query.prepare(QStringLiteral("UPDATE playlist_entries SET position = :to"
                                 " WHERE playlist_id = :playlist AND position = :from"));
    query.bindValue(QStringLiteral(":from"), from);
    query.bindValue(QStringLiteral(":to"), to);
    return runFor(query, playlist);
}

// Valid positions are 0 to count - 1; an empty playlist has none.
Outcome<void> positionIn(int position, int count) {
    if (position < 0 || position >= count)
        return platformError(QStringLiteral("That entry is no longer in the playlist."));
    return {};
}

} // namespace

PlaylistStore::PlaylistStore(LibraryDatabase& database)
    : m_database(database) {}

Outcome<QList<PlaylistSummary>> PlaylistStore::playlists() const {
    QSqlQuery query(m_database.connection());
    // The left join keeps playlists without entries, and COUNT(e.position) counts only matched
    // rows, so those show 0.
    if (!query.exec(QStringLiteral(
            "SELECT p.id, p.name, p.emoji, COUNT(e.position) FROM playlists p"
            " LEFT JOIN playlist_entries e ON e.playlist_id = p.id GROUP BY p.id ORDER BY p.id")))
        return std::unexpected(sqlFailure(query));
    QList<PlaylistSummary> found;
    while (query.next())
        found << PlaylistSummary{query.value(0).toLongLong(), query.value(1).toString(),
                                 query.value(2).toString(), query.value(3).toInt()};
    return found;
}

Outcome<qint64> PlaylistStore::create(const QString& name, const QString& emoji) {
    QSqlQuery query(m_database.connection());
    query.prepare(QStringLiteral(
        "INSERT INTO playlists (name, emoji, created_ms) VALUES (:name, :emoji, :created)"));
    query.bindValue(QStringLiteral(":name"), sqlText(name));
    query.bindValue(QStringLiteral(":emoji"), sqlText(emoji));
    // created_ms takes the current time in milliseconds since the epoch.
    query.bindValue(QStringLiteral(":created"), QDateTime::currentMSecsSinceEpoch());
    if (auto ran = execute(query); !ran)
        return std::unexpected(ran.error());
    // The new row's id is the playlist's id.
    return query.lastInsertId().toLongLong();
}

Outcome<void> PlaylistStore::rename(qint64 playlist, const QString& name) {
    QSqlDatabase database = m_database.connection();
    // Without this check, an update for a missing id would match no row and the rename would look
    // done.
    if (auto found = exists(database, playlist); !found)
        return found;
    QSqlQuery query(database);
    query.prepare(QStringLiteral("UPDATE playlists SET name = :name WHERE id = :playlist"));
    query.bindValue(QStringLiteral(":name"), sqlText(name));
    return runFor(query, playlist);
}

Outcome<void> PlaylistStore::remove(qint64 playlist) {
    QSqlQuery query(m_database.connection());
    query.prepare(QStringLiteral("DELETE FROM playlists WHERE id = :playlist"));
    return runFor(query, playlist);
}

Outcome<PlaylistEntries> PlaylistStore::entries(qint64 playlist) const {
    QSqlQuery query(m_database.connection());
    query.prepare(QStringLiteral("SELECT track, position FROM playlist_entries"
                                 " WHERE playlist_id = :playlist ORDER BY position"));
    if (auto ran = runFor(query, playlist); !ran)
        return std::unexpected(ran.error());
    PlaylistEntries found;
    // An unreadable record is skipped, but the position stored beside each track is kept, so
    // positions can skip numbers; removeAt and move take these positions, not list indexes.
    while (query.next())
        if (auto track = trackFromRecord(query.value(0).toString())) {
            found.tracks << *track;
            found.positions << query.value(1).toInt();
        }
    return found;
}

Outcome<int> PlaylistStore::entryCount(qint64 playlist) const {
    QSqlQuery query(m_database.connection());
    query.prepare(
        QStringLiteral("SELECT COUNT(*) FROM playlist_entries WHERE playlist_id = :playlist"));
    if (auto ran = runFor(query, playlist); !ran)
        return std::unexpected(ran.error());
    return query.next() ? query.value(0).toInt() : 0;
}

Outcome<void> PlaylistStore::append(qint64 playlist, const ZeltoMusicMetaDataModel& track) {
    QSqlDatabase database = m_database.connection();
    return inTransaction(database, [&]() -> Outcome<void> {
        if (auto found = exists(database, playlist); !found)
            return found;
        // Because positions run 0 to count - 1, count is the free slot at the end: a playlist of 3
        // gets the new entry at 3.
        const Outcome<int> count = entryCount(playlist);
        if (!count)
            return std::unexpected(count.error());
        const StoredTrack stored = storedTrack(track);
        QSqlQuery insert(database);
        insert.prepare(QStringLiteral(
            "INSERT INTO playlist_entries (playlist_id, position, source, reference, track)"
            " VALUES (:playlist, :position, :source, :reference, :track)"));
        insert.bindValue(QStringLiteral(":position"), *count);
        insert.bindValue(QStringLiteral(":source"), stored.source);
        insert.bindValue(QStringLiteral(":reference"), sqlText(stored.reference));
        insert.bindValue(QStringLiteral(":track"), stored.record);
        return runFor(insert, playlist);
    });
}

Outcome<void> PlaylistStore::removeAt(qint64 playlist, int position) {
    QSqlDatabase database = m_database.connection();
    return inTransaction(database, [&]() -> Outcome<void> {
        const Outcome<int> count = entryCount(playlist);
        if (!count)
            return std::unexpected(count.error());
        if (auto inside = positionIn(position, *count); !inside)
            return inside;
        QSqlQuery remove(database);
        remove.prepare(QStringLiteral(
            "DELETE FROM playlist_entries WHERE playlist_id = :playlist AND position = :position"));
        remove.bindValue(QStringLiteral(":position"), position);
        if (auto removed = runFor(remove, playlist); !removed)
            return removed;
        // Example: with 5 entries, removing 1 leaves 0, 2, 3, 4, and shifting 2..4 by -1 gives 0,
        // 1, 2, 3.
        return shift(database, playlist, position + 1, *count - 1, -1);
    });
}

Outcome<void> PlaylistStore::move(qint64 playlist, int from, int to) {
    QSqlDatabase database = m_database.connection();
    return inTransaction(database, [&]() -> Outcome<void> {
        const Outcome<int> count = entryCount(playlist);
        if (!count)
            return std::unexpected(count.error());
        if (auto inside = positionIn(from, *count); !inside)
            return inside;
        if (auto inside = positionIn(to, *count); !inside)
            return inside;
        // A move onto itself changes nothing.
        if (from == to)
            return {};
        // The moved entry waits just past the end, out of the range that shifts.
        if (auto parked = setPosition(database, playlist, from, *count); !parked)
            return parked;
        // Example with 5 entries: moving 1 to 3 parks it at 5, shifts 2..3 down to 1..2 and sets 5
        // to 3; moving 3 to 1 parks it at 5, shifts 1..2 up to 2..3 and sets 5 to 1.
        const auto shifted = from < to ? shift(database, playlist, from + 1, to, -1)
                                       : shift(database, playlist, to, from - 1, 1);
        if (!shifted)
            return shifted;
        // The parked entry takes its slot last, after the shift has freed it.
        return setPosition(database, playlist, *count, to);
    });
}
