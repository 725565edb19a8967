/*
 * Builds queue entries from local files and keeps them in the pending_uploads table, one row per
 * path. pendingUploadOf derives the entry from the file alone; add upserts it, addAll runs many
 * adds in one transaction, and all reads the rows back in queue order. remove drops a row by path,
 * and recordFailure counts a failed try against it.
 */
#include "pending_uploads.h"

#include "library_database.h"
#include "library_sql.h"

#include <QFileInfo>
#include <QMimeDatabase>

PendingUpload pendingUploadOf(const QString& path, const QString& title, const QString& artist,
                              qint64 durationMs) {
    // A video/ type turns into audio/ by replacing its first five characters, so video/webm
    // becomes audio/webm; any other type outside audio/ is rebuilt from the suffix, so song.XYZ
    // gives audio/xyz.
    const QFileInfo file(path);
    // By name only: reading the content would wake a sleeping disk for every new track.
    QString type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name();
    // The folder's listing shows audio types only: a download kept in its WebM or MP4
    // container holds audio alone.
    if (type.startsWith(QLatin1String("video/")))
        type.replace(0, 5, QStringLiteral("audio"));
    else if (!type.startsWith(QLatin1String("audio/")))
        type = QStringLiteral("audio/") + file.suffix().toLower();
    // Fields follow PendingUpload's order: an empty title falls back to the name without its last
    // suffix (live.set.flac gives live.set), a negative duration becomes 0, and the entry starts
    // with no failures.
    return {file.absoluteFilePath(),
            file.fileName(),
            type,
            title.isEmpty() ? file.completeBaseName() : title,
            artist,
            std::max<qint64>(0, durationMs),
            0,
            {}};
}

PendingUploads::PendingUploads(LibraryDatabase& database)
    : m_database(database) {}

Outcome<void> PendingUploads::add(const PendingUpload& upload) {
    QSqlQuery query(m_database.connection());
    // The conflict on path keeps the existing row and its id, so its place in the queue's id order
    // holds, while attempts and last_error start over.
    query.prepare(QStringLiteral(
        "INSERT INTO pending_uploads (path, name, mime_type, title, artist, duration_ms)"
        " VALUES (:path, :name, :type, :title, :artist, :duration) ON CONFLICT (path) DO UPDATE"
        " SET name = excluded.name, mime_type = excluded.mime_type, title = excluded.title,"
        " artist = excluded.artist, duration_ms = excluded.duration_ms, attempts = 0,"
        " last_error = ''"));
    query.bindValue(QStringLiteral(":path"), upload.path);
    query.bindValue(QStringLiteral(":name"), sqlText(upload.name));
    query.bindValue(QStringLiteral(":type"), sqlText(upload.mimeType));
    query.bindValue(QStringLiteral(":title"), sqlText(upload.title));
    query.bindValue(QStringLiteral(":artist"), sqlText(upload.artist));
    query.bindValue(QStringLiteral(":duration"), std::max<qint64>(0, upload.durationMs));
    return execute(query);
}

Outcome<void> PendingUploads::addAll(const QList<PendingUpload>& uploads) {
    // The first add that fails stops the loop, and its error is what inTransaction gets back.
    return inTransaction(m_database.connection(), [this, &uploads]() -> Outcome<void> {
        for (const PendingUpload& upload : uploads)
            if (const Outcome<void> added = add(upload); !added)
                return added;
        return {};
    });
}

Outcome<QList<PendingUpload>> PendingUploads::all() const {
    QSqlQuery query(m_database.connection());
    // Fewer attempts come first, then the order of insertion by id.
    query.prepare(
        QStringLiteral("SELECT path, name, mime_type, title, artist, duration_ms,"
                       " attempts, last_error FROM pending_uploads ORDER BY attempts, id"));
    if (const Outcome<void> ran = execute(query); !ran)
        return std::unexpected(ran.error());
    QList<PendingUpload> uploads;
    // Columns are read in the order of the select, which is the order of PendingUpload's fields.
    while (query.next())
        uploads.append({query.value(0).toString(), query.value(1).toString(),
                        query.value(2).toString(), query.value(3).toString(),
                        query.value(4).toString(), query.value(5).toLongLong(),
                        query.value(6).toInt(), query.value(7).toString()});
    return uploads;
}

Outcome<int> PendingUploads::count() const {
    QSqlQuery query(m_database.connection());
    query.prepare(QStringLiteral("SELECT count(*) FROM pending_uploads"));
    if (const Outcome<void> ran = execute(query); !ran)
        return std::unexpected(ran.error());
    return query.next() ? query.value(0).toInt() : 0;
}

Outcome<void> PendingUploads::remove(const QString& path) {
    QSqlQuery query(m_database.connection());
    query.prepare(QStringLiteral("DELETE FROM pending_uploads WHERE path = :path"));
    query.bindValue(QStringLiteral(":path"), path);
    return execute(query);
}

Outcome<void> PendingUploads::recordFailure(const QString& path, const QString& error) {
    QSqlQuery query(m_database.connection());
    query.prepare(QStringLiteral("UPDATE pending_uploads SET attempts = attempts + 1,"
                                 " last_error = :error WHERE path = :path"));
    query.bindValue(QStringLiteral(":error"), sqlText(error));
    query.bindValue(QStringLiteral(":path"), path);
    return execute(query);
}
