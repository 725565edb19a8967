/*
 * Keeps the library's tracks in step with the music folders across two threads. scan() records the
 * folders. Unless a scan is already running, start() takes the known files, starts the walk on a
 * worker with a shared ScanProgress and starts the 50 ms timer. Each tick, publishProgress()
 * stores the batches the worker has handed over. When the walk ends, its watcher calls store(),
 * which stores the last batch, forgets removed files, reports, and starts a queued scan if one was
 * asked for.
 */
#include "library_scanner.h"

#include "library_tracks.h"

#include "common/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

using namespace std::chrono_literals;

LibraryScanner::LibraryScanner(LibraryTracks& tracks, const QStringList& neverScanned,
                               QObject* parent)
    : QObject(parent)
    , m_tracks(tracks)
    , m_neverScanned(neverScanned) {
    // Often enough that storing keeps pace with reading, each batch a short transaction.
    m_progress.setInterval(50ms);
    connect(&m_progress, &QTimer::timeout, this, &LibraryScanner::publishProgress);
}

void LibraryScanner::scan(QStringList folders) {
    // Kept even while a scan runs, so the queued rerun uses the folders asked for last.
    m_folders = std::move(folders);
    if (m_scanning) {
        m_again = true;
        return;
    }
    start();
}

bool LibraryScanner::needsScanFor(const QStringList& folders) const {
    QStringList roots;
    for (const QString& folder : folders)
        roots << QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // A failed read counts as needing a scan. With no folders, holdsTracksOutside gets an empty
    // list, so it answers whether any track is stored at all.
    return (!roots.isEmpty() && m_tracks.isEmpty().value_or(true)) ||
           m_tracks.holdsTracksOutside(roots).value_or(true);
}

void LibraryScanner::start() {
    const Outcome<QHash<QString, KnownFile>> known = m_tracks.knownFiles();
    if (!known) {
        Q_EMIT failed(known.error().message);
        return;
    }
    m_known = *known;
    m_scanning = true;
    m_progressOfWalk = std::make_shared<ScanProgress>();
    m_filesSeen = 0;
    m_stored.clear();
    m_storeFailure.reset();
    m_progress.start();
    Q_EMIT filesSeenChanged();
    Q_EMIT scanningChanged();
    // The worker gets copies of the folders and known files and shares only the progress. Handing
    // over is on, so the walk's changed list comes back empty and the tracks arrive tick by tick.
    QFuture<MusicFolderScan> walk =
        QtConcurrent::run([folders = m_folders, known = *known, progress = m_progressOfWalk,
                           skipped = m_neverScanned] {
            return scanMusicFolders(folders, known, progress.get(), true, skipped);
        });
    // The watcher dies with this scanner, and with it the hand-over of a walk still running.
    auto* watcher = new QFutureWatcher<MusicFolderScan>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        store(watcher->result());
    });
    watcher->setFuture(walk);
}

// Stores what the walk read since the last time, while it reads on.
void LibraryScanner::storeRead() {
    if (!m_progressOfWalk)
        return;
    QList<ScannedTrack> read = m_progressOfWalk->takeRead();
    // After a failed store the batches are still taken and dropped, so they do not pile up while
    // the walk ends.
    if (read.isEmpty() || m_storeFailure)
        return;
    if (const Outcome<void> stored = m_tracks.apply({read, {}, {}, 0}); !stored)
        m_storeFailure = stored.error().message;
    else
        m_stored.append(std::move(read));
}

void LibraryScanner::store(MusicFolderScan scan) {
    m_progress.stop();
    // The walk has ended, so this last call stores whatever it handed over after the previous
    // tick.
    publishProgress();
    for (const QString& folder : scan.unreadableFolders)
        qCWarning(lcLibrary).noquote() << "The music folder" << folder << "cannot be read.";
    const Outcome<void> removed =
        m_storeFailure ? Outcome<void>() : m_tracks.apply({{}, scan.removed, {}, 0});
    if (m_storeFailure || !removed) {
        Q_EMIT failed(m_storeFailure.value_or(removed ? QString() : removed.error().message));
    } else {
        // The walk handed every read track over, so the changed tracks are the ones stored tick by
        // tick.
        scan.changed = std::exchange(m_stored, {});
        QList<ScannedTrack> added;
        for (const ScannedTrack& track : std::as_const(scan.changed))
            if (!m_known.contains(track.location))
                added.append(track);
        Q_EMIT finished(scan);
        if (!added.isEmpty())
            Q_EMIT tracksAdded(added);
    }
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
    storeRead();
    const int seen = m_progressOfWalk ? m_progressOfWalk->seen.load(std::memory_order_relaxed) : 0;
    if (seen == m_filesSeen)
        return;
    m_filesSeen = seen;
    Q_EMIT filesSeenChanged();
}
