/*
 * Records each play as a row in play_history and reads back recent and most played tracks. record
 * returns the new row's id, which setSecondsListened later takes to update the listened time. The
 * read queries group rows per track by source and reference, and tracksOf turns the stored record
 * of each group into a track.
 */
#include "play_history.h"

#include "library_database.h"
#include "library_sql.h"
#include "stored_track.h"

namespace {

// The records of the first column, readable ones only.
ZeltoTrackList tracksOf(QSqlQuery& query) {
    // A record trackFromRecord cannot read is dropped, so a list may hold fewer than limit tracks.
    ZeltoTrackList found;
    while (query.next())
        if (auto track = trackFromRecord(query.value(0).toString()))
            found << *track;
    return found;
}

} // namespace

PlayHistory::PlayHistory(LibraryDatabase& database)
    : m_database(database) {}

Outcome<qint64> PlayHistory::record(const ZeltoMusicMetaDataModel& track, const QDateTime& started,
                                    qint64 secondsListened) {
    const StoredTrack stored = storedTrack(track);
    QSqlQuery insert(m_database.connection());
    insert.prepare(QStringLiteral(
        "INSERT INTO play_history (source, reference, track, started_ms, seconds_listened)"
        " VALUES (:source, :reference, :track, :started, :seconds)"));
    insert.bindValue(QStringLiteral(":source"), stored.source);
    insert.bindValue(QStringLiteral(":reference"), sqlText(stored.reference));
    insert.bindValue(QStringLiteral(":track"), stored.record);
    // The start is kept in milliseconds since the epoch, the same scale mostPlayed compares since
    // against.
    insert.bindValue(QStringLiteral(":started"), started.toMSecsSinceEpoch());
    insert.bindValue(QStringLiteral(":seconds"), secondsListened);
    if (auto ran = execute(insert); !ran)
        return std::unexpected(ran.error());
    return insert.lastInsertId().toLongLong();
}

Outcome<void> PlayHistory::setSecondsListened(qint64 play, qint64 seconds) {
    QSqlQuery update(m_database.connection());
    update.prepare(
        QStringLiteral("UPDATE play_history SET seconds_listened = :seconds WHERE id = :play"));
    update.bindValue(QStringLiteral(":seconds"), seconds);
    update.bindValue(QStringLiteral(":play"), play);
    return execute(update);
}

// SQLite takes a bare column of an aggregate query from the row that gave MAX(id): the record
// of each track's latest play.
Outcome<ZeltoTrackList> PlayHistory::recent(int limit) const {
    QSqlQuery query(m_database.connection());
    query.prepare(QStringLiteral("SELECT track, MAX(id) AS latest FROM play_history"
                                 " GROUP BY source, reference ORDER BY latest DESC LIMIT :limit"));
    // Grouping comes before LIMIT, so limit counts distinct tracks, not plays.
    query.bindValue(QStringLiteral(":limit"), limit);
    if (auto ran = execute(query); !ran)
        return std::unexpected(ran.error());
    return tracksOf(query);
}

Outcome<ZeltoTrackList> PlayHistory::mostPlayed(const QDateTime& since, int limit) const {
    QSqlQuery query(m_database.connection());
    // The time filter runs before grouping, so plays counts only plays since `since`, and latest,
    // whose row gives the track record, is the newest play inside that window; when plays are
    // equal, the higher latest id goes first.
    query.prepare(
        QStringLiteral("SELECT track, MAX(id) AS latest, COUNT(*) AS plays FROM play_history"
                       " WHERE started_ms >= :since GROUP BY source, reference"
                       " ORDER BY plays DESC, latest DESC LIMIT :limit"));
    query.bindValue(QStringLiteral(":since"), since.toMSecsSinceEpoch());
    query.bindValue(QStringLiteral(":limit"), limit);
    if (auto ran = execute(query); !ran)
        return std::unexpected(ran.error());
    return tracksOf(query);
}
