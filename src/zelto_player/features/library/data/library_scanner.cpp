#include "library_scanner.h"

#include "library_tracks.h"

#include "common/logging.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

using namespace std::chrono_literals;

LibraryScanner::LibraryScanner(LibraryTracks& tracks, QObject* parent)
    : QObject(parent)
    , m_tracks(tracks) {
    m_progress.setInterval(200ms);
    connect(&m_progress, &QTimer::timeout, this, &LibraryScanner::publishProgress);
}

void LibraryScanner::scan(QStringList folders) {
    m_folders = std::move(folders);
    if (m_scanning) {
        m_again = true;
        return;
    }
    start();
}

void LibraryScanner::start() {
    const Outcome<QHash<QString, KnownFile>> known = m_tracks.knownFiles();
    if (!known) {
        Q_EMIT failed(known.error().message);
        return;
    }
    m_scanning = true;
    m_progressOfWalk = std::make_shared<ScanProgress>();
    m_filesSeen = 0;
    m_progress.start();
    Q_EMIT filesSeenChanged();
    Q_EMIT scanningChanged();
    QFuture<MusicFolderScan> walk =
        QtConcurrent::run([folders = m_folders, known = *known, progress = m_progressOfWalk] {
            return scanMusicFolders(folders, known, progress.get());
        });
    // The watcher dies with this scanner, and with it the hand-over of a walk still running.
    auto* watcher = new QFutureWatcher<MusicFolderScan>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        store(watcher->result());
    });
    watcher->setFuture(walk);
}

void LibraryScanner::store(const MusicFolderScan& scan) {
    m_progress.stop();
    publishProgress();
    for (const QString& folder : scan.unreadableFolders)
        qCWarning(lcLibrary).noquote() << "The music folder" << folder << "cannot be read.";
    if (const Outcome<void> stored = m_tracks.apply(scan); stored)
        Q_EMIT finished(scan);
    else
        Q_EMIT failed(stored.error().message);
    m_scanning = false;
    Q_EMIT scanningChanged();
    if (std::exchange(m_again, false))
        start();
}

LibraryScanner::~LibraryScanner() {
    if (m_progressOfWalk)
        m_progressOfWalk->cancelled = true;
}

void LibraryScanner::publishProgress() {
    const int seen = m_progressOfWalk ? m_progressOfWalk->seen.load(std::memory_order_relaxed) : 0;
    if (seen == m_filesSeen)
        return;
    m_filesSeen = seen;
    Q_EMIT filesSeenChanged();
}
