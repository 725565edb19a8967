#pragma once

#include <QHash>
#include <QList>
#include <QString>

// What is known of one entry of a folder, to tell its changes apart.
struct FolderEntry {
    bool isDir = false;
    qint64 size = 0;
    // Nanoseconds since the epoch, as the file system keeps it: no time zone is consulted.
    qint64 modifiedNs = 0;
    bool operator==(const FolderEntry&) const = default;
};

struct FolderEvent {
    enum class Kind { Created, Modified, Removed, Moved };
    Kind kind;
    QString path;
    QString destination; // only for Moved
    bool operator==(const FolderEvent&) const = default;
};

// The entries directly inside one folder, by path.
class FolderSnapshot {
public:
    static FolderSnapshot scan(const QString& folder);
    FolderSnapshot() = default;
    explicit FolderSnapshot(QHash<QString, FolderEntry> entries)
        : m_entries(std::move(entries)) {}

    // The changes that lead from this snapshot to the later one. A removed and a created
    // entry that look the same are one move; a folder changes only by appearing or going.
    QList<FolderEvent> changesTo(const FolderSnapshot& later) const;

    QStringList filePaths() const;

private:
    QHash<QString, FolderEntry> m_entries;
};
