#pragma once

#include "drive_offline_index.h"

#include <QDir>
#include <QList>
#include <QString>

#include <optional>

// Copies of Drive files on disk, named by file id in one folder beside their index, within a
// limit of bytes: the least recently played copies make room for a new one. At start, files the
// index does not name (a cut download, a copy whose entry was lost) are removed, and so are
// entries whose file is missing or of another size.
class DriveOfflineCache {
public:
    DriveOfflineCache(QString folder, qint64 limitBytes);

    // The kept copy of the file, its last play set to now; nothing when none is kept.
    std::optional<QString> playFrom(const QString& fileId);
    bool contains(const QString& fileId) const;
    // The kept files, the most recently played first.
    QList<DriveFile> files() const;
    // A file larger than the whole limit is never kept.
    bool fits(qint64 size) const { return size <= m_limitBytes; }
    // Where a download of the file waits until it is complete and checked.
    QString partialPathOf(const QString& fileId) const;
    // Takes a complete, checked download in under the file's id, played now.
    [[nodiscard]] Outcome<void> admit(const DriveFile& file, const QString& downloadedPath);
    void remove(const QString& fileId);

private:
    void cleanStrays();
    void evictFor(qint64 size);
    void save() const;
    QString pathOf(const QString& fileId) const;
    QDateTime playedNow();

    QDir m_folder;
    qint64 m_limitBytes;
    DriveOfflineIndex m_index;
    QList<DriveOfflineEntry> m_entries;
};
