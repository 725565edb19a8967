#include "folder_snapshot.h"

#include <QDirIterator>

#include <algorithm>

namespace {
bool sameContent(const FolderEntry& a, const FolderEntry& b) {
    if (a.isDir != b.isDir)
        return false;
    return a.isDir || (a.size == b.size && a.modified == b.modified);
}
} // namespace

FolderSnapshot FolderSnapshot::scan(const QString& folder) {
    QHash<QString, FolderEntry> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        entries.insert(info.filePath(), info.isDir()
                                            ? FolderEntry{true, 0, {}}
                                            : FolderEntry{false, info.size(), info.lastModified()});
    }
    return FolderSnapshot(std::move(entries));
}

QList<FolderEvent> FolderSnapshot::changesTo(const FolderSnapshot& later) const {
    QList<FolderEvent> events;
    QStringList removed;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (!later.m_entries.contains(it.key()))
            removed << it.key();
    }
    QStringList created;
    for (auto it = later.m_entries.cbegin(); it != later.m_entries.cend(); ++it) {
        const auto before = m_entries.constFind(it.key());
        if (before == m_entries.cend())
            created << it.key();
        else if (!sameContent(*before, *it))
            events << FolderEvent{FolderEvent::Kind::Modified, it.key(), {}};
    }
    std::sort(removed.begin(), removed.end());
    std::sort(created.begin(), created.end());
    for (const QString& path : std::as_const(removed)) {
        const auto match = std::find_if(created.begin(), created.end(), [&](const QString& c) {
            return sameContent(m_entries.value(path), later.m_entries.value(c));
        });
        if (match == created.end()) {
            events << FolderEvent{FolderEvent::Kind::Removed, path, {}};
            continue;
        }
        events << FolderEvent{FolderEvent::Kind::Moved, path, *match};
        created.erase(match);
    }
    for (const QString& path : std::as_const(created))
        events << FolderEvent{FolderEvent::Kind::Created, path, {}};
    return events;
}

QStringList FolderSnapshot::filePaths() const {
    QStringList paths;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (!it->isDir)
            paths << it.key();
    }
    return paths;
}
