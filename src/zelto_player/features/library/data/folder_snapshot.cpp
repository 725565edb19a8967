/*
 * Records the entries directly inside one folder, with their kind, size and modification time, and
 * derives change events by comparing two such records. scan fills the map with one stat call per
 * entry. changesTo reports content changes of kept paths as modifications. It then pairs each
 * removed path with a created path of the same content to form a move, and reports what is left as
 * removed or created.
 */
#include "folder_snapshot.h"

#include <QDirIterator>
#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace {
// Any two folders match, so a removed folder and a created one pair as a move; files need equal
// size and nanosecond time.
bool sameContent(const FolderEntry& a, const FolderEntry& b) {
    if (a.isDir != b.isDir)
        return false;
    return a.isDir || (a.size == b.size && a.modifiedNs == b.modifiedNs);
}
} // namespace

// One stat per entry. A watched folder may be a busy one (the downloads folder defaults to the
// temporary folder), and a file time in local time would read the zone file for every entry.
FolderSnapshot FolderSnapshot::scan(const QString& folder) {
    QHash<QString, FolderEntry> entries;
    // Hidden and system entries are kept here; only . and .. are left out.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status {};
        // stat follows links, so a link is recorded with its target's kind, size and time, and a
        // dangling link is left out.
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            continue; // gone between the listing and now
        // Time example: 2 s and 5 ns give 2000000005.
        entries.insert(path, S_ISDIR(status.st_mode)
                                 ? FolderEntry{true, 0, 0}
                                 : FolderEntry{false, qint64(status.st_size),
                                               qint64(status.st_mtim.tv_sec) * 1'000'000'000 +
                                                   status.st_mtim.tv_nsec});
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
    // Sorting makes pairing repeatable despite hash order: with a.mp3 removed and b.mp3 and c.mp3
    // created, all of equal size and time, a.mp3 moves to b.mp3 and c.mp3 is created.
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
        // Erasing the match keeps one created entry from ending two moves.
        created.erase(match);
    }
    // Event order: modifications, then removals and moves, then creations.
    for (const QString& path : std::as_const(created))
        events << FolderEvent{FolderEvent::Kind::Created, path, {}};
    return events;
}

// Directories are left out; the order is the hash's.
QStringList FolderSnapshot::filePaths() const {
    QStringList paths;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (!it->isDir)
            paths << it.key();
    }
    return paths;
}
