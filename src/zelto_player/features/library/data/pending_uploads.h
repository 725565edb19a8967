#pragma once

#include "common/platform_error.h"

#include <QList>
#include <QString>

class LibraryDatabase;

// A local file waiting to go into the Drive folder, with what the folder's listing shows of it.
struct PendingUpload {
    QString path;
    QString name;
    QString mimeType;
    QString title;
    QString artist;
    qint64 durationMs = 0;
    // Failed tries so far, and what the last one said.
    int attempts = 0;
    QString lastError;
    bool operator==(const PendingUpload&) const = default;
};

// A local audio file as the queue keeps it: named after the file, its type from its name.
PendingUpload pendingUploadOf(const QString& path, const QString& title, const QString& artist,
                              qint64 durationMs);

// The queue of uploads in the library database, one entry per local file: the oldest first,
// those that failed more often behind those that failed less.
class PendingUploads {
public:
    explicit PendingUploads(LibraryDatabase& database);

    // A file already waiting keeps its place and takes the new details, with its failures
    // forgotten.
    [[nodiscard]] Outcome<void> add(const PendingUpload& upload);
    // All of them or none, in one transaction: a first scan may bring thousands.
    [[nodiscard]] Outcome<void> addAll(const QList<PendingUpload>& uploads);
    [[nodiscard]] Outcome<QList<PendingUpload>> all() const;
    [[nodiscard]] Outcome<int> count() const;
    [[nodiscard]] Outcome<void> remove(const QString& path);
    [[nodiscard]] Outcome<void> recordFailure(const QString& path, const QString& error);

private:
    LibraryDatabase& m_database;
};
