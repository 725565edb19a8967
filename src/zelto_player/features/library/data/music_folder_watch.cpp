/*
 * Keeps a file system watcher on every folder under the given roots and passes its directory
 * changes on as changed. watch lists the folders on a worker thread with the same walk a scan
 * uses. Only the listing asked for last is applied, by follow, which removes the folders no longer
 * listed, adds the new ones and then emits ready.
 */
#include "music_folder_watch.h"

#include <QDir>
#include <QFutureWatcher>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Roots are made absolute and cleaned so they compare equal to the paths the walk gives; a root
// that is no folder, or is itself skipped, adds nothing.
QStringList foldersUnder(const QStringList& roots, const SkippedFolders& skipped) {
    QStringList found;
    for (const QString& given : roots) {
        const QString root = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
        if (!QFileInfo(root).isDir() || skipped.contains(root))
            continue;
        found << root;
        walkFolder(root, skipped, [&found](const QFileInfo& info) {
            if (info.isDir())
                found << info.absoluteFilePath();
            return true;
        });
    }
    return found;
}

// The folders of `these` that `others` does not hold.
QStringList notIn(const QStringList& these, const QStringList& others) {
    const QSet<QString> known(others.cbegin(), others.cend());
    QStringList missing;
    for (const QString& folder : these)
        if (!known.contains(folder))
            missing << folder;
    return missing;
}
} // namespace

MusicFolderWatch::MusicFolderWatch(SkippedFolders neverWatched, QObject* parent)
    : QObject(parent)
    , m_skipped(std::move(neverWatched)) {
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &MusicFolderWatch::changed);
}

void MusicFolderWatch::watch(const QStringList& folders) {
    // Each call outdates every listing still running, and the result of an outdated one is dropped
    // unread.
    const int request = ++m_lastRequest;
    auto* listing = new QFutureWatcher<QStringList>(this);
    connect(listing, &QFutureWatcherBase::finished, this, [this, listing, request] {
        listing->deleteLater();
        if (request == m_lastRequest)
            follow(listing->result());
    });
    listing->setFuture(QtConcurrent::run(foldersUnder, folders, m_skipped));
}

void MusicFolderWatch::follow(const QStringList& folders) {
    const QStringList before = m_watcher.directories();
    // Folders in both lists stay watched as they are, untouched by either call.
    if (const QStringList gone = notIn(before, folders); !gone.isEmpty())
        m_watcher.removePaths(gone);
    if (const QStringList added = notIn(folders, before); !added.isEmpty())
        m_watcher.addPaths(added);
    Q_EMIT ready();
}
