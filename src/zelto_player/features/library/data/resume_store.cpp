/*
 * Saves and reads the single resume row of the library database. save writes the whole queue as
 * one JSON array text, together with the index and the position, and savePlace changes only the
 * index and position of that row. load rebuilds the point through pointFrom, which drops
 * unreadable entries and remaps the index so it still names the same track. A queue left with no
 * readable entry counts as no resume point at all.
 */
#include "resume_store.h"

#include "library_database.h"
#include "library_sql.h"

#include "common/logging.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Joins each track's compact JSON record with commas inside brackets, so the column holds one JSON
// array; an empty queue gives "[]".
QString queueText(const ZeltoTrackList& queue) {
    QByteArrayList records;
    records.reserve(queue.size());
    for (const ZeltoMusicMetaDataModel& track : queue)
        records << track.toJson().toCompactJson();
    return QString::fromUtf8('[' + records.join(',') + ']');
}

// Example: stored entries A, B (unreadable) and C with currentIndex 2 give the queue A, C with
// currentIndex 1. If the index named a dropped entry or lay outside the array, play restarts at
// entry 0 from position 0. A negative position becomes 0.
ResumePoint pointFrom(const QString& queue, int currentIndex, qint64 positionMs) {
    ResumePoint point;
    point.positionMs = std::max<qint64>(0, positionMs);
    bool currentKept = false;
    // Text that is not a JSON array gives an empty array, so the queue ends up empty.
    const QJsonArray entries = QJsonDocument::fromJson(queue.toUtf8()).array();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto track = ZeltoMusicMetaDataModel::fromJson(entries.at(i).toObject());
        if (!track)
            continue;
        if (i == currentIndex) {
            point.currentIndex = int(point.queue.size());
            currentKept = true;
        }
        point.queue << *track;
    }
    if (point.queue.size() != entries.size())
        qCWarning(lcLibrary) << "left out" << entries.size() - point.queue.size()
                             << "queue entries that cannot be read";
    if (!currentKept) {
        point.currentIndex = 0;
        point.positionMs = 0;
    }
    return point;
}

} // namespace

ResumeStore::ResumeStore(LibraryDatabase& database)
    : m_database(database) {}

// The upsert on the fixed id 1 keeps at most one row.
Outcome<void> ResumeStore::save(const ResumePoint& point) {
    QSqlQuery query(m_database.connection());
    query.prepare(
        QStringLiteral("INSERT INTO resume_state (id, queue, current_index, position_ms)"
                       " VALUES (1, :queue, :index, :position) ON CONFLICT (id) DO UPDATE SET"
                       " queue = excluded.queue, current_index = excluded.current_index,"
                       " position_ms = excluded.position_ms"));
    query.bindValue(QStringLiteral(":queue"), queueText(point.queue));
    query.bindValue(QStringLiteral(":index"), point.currentIndex);
    query.bindValue(QStringLiteral(":position"), point.positionMs);
    return execute(query);
}

// An UPDATE of a missing row changes nothing, so the place is kept only after save has written the
// row.
Outcome<void> ResumeStore::savePlace(int currentIndex, qint64 positionMs) {
    QSqlQuery query(m_database.connection());
    query.prepare(QStringLiteral(
        "UPDATE resume_state SET current_index = :index, position_ms = :position WHERE id = 1"));
    query.bindValue(QStringLiteral(":index"), currentIndex);
    query.bindValue(QStringLiteral(":position"), positionMs);
    return execute(query);
}

Outcome<std::optional<ResumePoint>> ResumeStore::load() const {
    QSqlQuery query(m_database.connection());
    if (!query.exec(QStringLiteral(
            "SELECT queue, current_index, position_ms FROM resume_state WHERE id = 1")))
        return std::unexpected(sqlFailure(query));
    // No row means nothing was ever saved.
    if (!query.next())
        return std::optional<ResumePoint>();
    ResumePoint point =
        pointFrom(query.value(0).toString(), query.value(1).toInt(), query.value(2).toLongLong());
    // A queue with no readable entry is treated like no saved point.
    if (point.queue.isEmpty())
        return std::optional<ResumePoint>();
    return std::optional<ResumePoint>(std::move(point));
}
