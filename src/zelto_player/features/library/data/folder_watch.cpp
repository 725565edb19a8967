/*
 * Watches one folder and its files with QFileSystemWatcher and gathers their signals through a
 * single-shot timer. On timeout the folder is rescanned and diffed against the stored snapshot;
 * each event is logged, the per-file watches are updated, and changed is emitted. start must run
 * first: it adds the folder watch and takes the first snapshot, and before it the watcher holds no
 * path and never fires.
 */
#include "folder_watch.h"

#include "common/logging.h"

#include <QFileInfo>

namespace {
QString describe(const FolderEvent& event) {
    switch (event.kind) {
    case FolderEvent::Kind::Created:
        return QStringLiteral("created ") + event.path;
    case FolderEvent::Kind::Modified:
        return QStringLiteral("modified ") + event.path;
    case FolderEvent::Kind::Removed:
        return QStringLiteral("removed ") + event.path;
    case FolderEvent::Kind::Moved:
        return QStringLiteral("moved ") + event.path + QStringLiteral(" to ") + event.destination;
    }
    return {};
}
} // namespace

FolderWatch::FolderWatch(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder)) {
    m_burst.setSingleShot(true);
    // The first signal starts the timer, and signals during its 250 ms run are absorbed, so
    // rescans happen at most four times a second.
    m_burst.setInterval(250);
    connect(&m_burst, &QTimer::timeout, this, &FolderWatch::rescan);
    // Not restarted by later changes: a folder that never rests is still followed.
    const auto soon = [this] {
        if (!m_burst.isActive())
            m_burst.start();
    };
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, soon);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, soon);
}

bool FolderWatch::start() {
    if (!QFileInfo(m_folder).isDir() || !m_watcher.addPath(m_folder)) {
        qCWarning(lcLibrary).noquote()
            << QStringLiteral("The folder \"%1\" cannot be watched.").arg(m_folder);
        return false;
    }
    // The folder watch is added before the scan, so a change made in between still triggers a
    // rescan.
    m_snapshot = FolderSnapshot::scan(m_folder);
    const QStringList files = m_snapshot.filePaths();
    if (!files.isEmpty())
        m_watcher.addPaths(files);
    return true;
}

void FolderWatch::follow(const FolderEvent& event) {
    // A path that is gone or moved away stops being watched.
    if (event.kind == FolderEvent::Kind::Removed || event.kind == FolderEvent::Kind::Moved)
        m_watcher.removePath(event.path);
    const QString& current =
        event.kind == FolderEvent::Kind::Moved ? event.destination : event.path;
    // Only files get a watch, and the membership test keeps a path from being added twice; a
    // modified file is re-added when it is no longer listed.
    if (event.kind != FolderEvent::Kind::Removed && QFileInfo(current).isFile() &&
        !m_watcher.files().contains(current))
        m_watcher.addPath(current);
}

void FolderWatch::rescan() {
    FolderSnapshot now = FolderSnapshot::scan(m_folder);
    const QList<FolderEvent> events = m_snapshot.changesTo(now);
    // The new snapshot replaces the old before events are handled, so each change is reported
    // once.
    m_snapshot = std::move(now);
    for (const FolderEvent& event : events) {
        qCDebug(lcLibrary).noquote() << describe(event);
        follow(event);
    }
    // A signal that changed no size, time or entry emits nothing.
    if (!events.isEmpty())
        Q_EMIT changed();
}
