/*
 * Finds the music files under the given folders and reads the new or changed ones. The walk's
 * visitor skips files whose known size and time still match. readTracks reads the rest on a
 * private low-priority pool, adds folder covers and, when handing over, passes batches to the
 * ScanProgress that takeRead drains. Known files neither met nor under an unreadable folder are
 * reported as removed.
 */
#include "music_folder_scan.h"

#include "cover_art.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <optional>

namespace {

// The added slash keeps /a/Music from covering /a/Music2/x.mp3.
bool isUnder(const QString& path, const QStringList& folders) {
    for (const QString& folder : folders)
        if (path.startsWith(folder + u'/'))
            return true;
    return false;
}

// Nothing for a file that holds no audio.
std::optional<ScannedTrack> readTrack(const QFileInfo& info) {
    Outcome<AudioTags> tags = readAudioTags(info.absoluteFilePath());
    if (!tags)
        return std::nullopt;
    ScannedTrack track{info.absoluteFilePath(),
                       {info.size(), info.lastModified().toMSecsSinceEpoch()},
                       std::move(*tags)};
    // Untitled files take the name before the last dot: Live.Set.flac becomes Live.Set.
    if (track.tags.title.isEmpty())
        track.tags.title = info.completeBaseName();
    return track;
}

// A track without a cover of its own takes the cover image of its folder, if it has one. Each
// folder is looked at once.
void addFolderCover(ScannedTrack& track, QHash<QString, bool>& folderCovers) {
    if (track.tags.hasCover)
        return;
    const QString folder = QFileInfo(track.location).absolutePath();
    auto known = folderCovers.constFind(folder);
    if (known == folderCovers.constEnd())
        known = folderCovers.insert(folder, folderHasCover(folder));
    track.tags.hasCover = *known;
}

// Batch size when handing over: 600 read tracks reach the progress as 256, 256 and, at the end,
// 88.
constexpr qsizetype handOverEvery = 256;

// Reads the files on every core, at a low priority so that playback never waits for a scan;
// nothing when the scan is cancelled meanwhile. Handed over, the tracks go to the progress in
// batches, in the order of the files. The files that hold no audio go to `skipped`.
std::optional<QList<ScannedTrack>> readTracks(const QList<QFileInfo>& files, ScanProgress* progress,
                                              bool handOver, QStringList& skipped) {
    const auto cancelled = [progress] {
        return progress && progress->cancelled.load(std::memory_order_relaxed);
    };
    // A pool of its own, so the low priority touches only these readers. It is destroyed, and its
    // threads joined, when the function returns.
    QThreadPool readers;
    readers.setMaxThreadCount(QThread::idealThreadCount());
    readers.setThreadPriority(QThread::LowPriority);
    QFuture<std::optional<ScannedTrack>> reading =
        QtConcurrent::mapped(&readers, files, [progress, cancelled](const QFileInfo& info) {
            if (cancelled())
                return std::optional<ScannedTrack>();
            if (progress)
                progress->seen.fetch_add(1, std::memory_order_relaxed);
            return readTrack(info);
        });
    QHash<QString, bool> folderCovers;
    QList<ScannedTrack> tracks;
    for (int i = 0; i < files.size(); ++i) {
        // resultAt blocks until file i is read, so results are taken in file order while later
        // files are still being read.
        std::optional<ScannedTrack> track = reading.resultAt(i);
        // Checked after each result, because a cancelled reader's empty result would otherwise be
        // taken for a file without audio.
        if (cancelled()) {
            reading.cancel();
            reading.waitForFinished();
            return std::nullopt;
        }
        if (!track) {
            skipped << files.at(i).absoluteFilePath();
            continue;
        }
        addFolderCover(*track, folderCovers);
        tracks << std::move(*track);
        if (handOver && progress && tracks.size() == handOverEvery)
            progress->addRead(std::exchange(tracks, {}));
    }
    // When handing over, even the last partial batch goes to the progress, and the caller gets an
    // empty list.
    if (handOver && progress) {
        progress->addRead(std::move(tracks));
        return QList<ScannedTrack>();
    }
    return tracks;
}

} // namespace

bool isMusicFile(const QString& path) {
    static const QStringList suffixes{QStringLiteral("mp3"),  QStringLiteral("flac"),
                                      QStringLiteral("ogg"),  QStringLiteral("oga"),
                                      QStringLiteral("opus"), QStringLiteral("m4a"),
                                      QStringLiteral("wav")};
    // The suffix is compared in lower case, so Song.MP3 counts; a file with no suffix never does.
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

QList<ScannedTrack> ScanProgress::takeRead() {
    // The worker adds while the GUI thread takes, so both go through this lock.
    const std::lock_guard hold(m_lock);
    return std::exchange(m_read, {});
}

void ScanProgress::addRead(QList<ScannedTrack> tracks) {
    const std::lock_guard hold(m_lock);
    m_read.append(std::move(tracks));
}

MusicFolderScan scanMusicFolders(const QStringList& folders, const QHash<QString, KnownFile>& known,
                                 ScanProgress* progress, bool handOver,
                                 const SkippedFolders& skipped) {
    MusicFolderScan scan;
    QSet<QString> met;
    QList<QFileInfo> toRead;
    const auto visit = [&](const QFileInfo& info) {
        if (progress && progress->cancelled.load(std::memory_order_relaxed))
            return false;
        if (info.isDir()) {
            // Its files are out of reach: reported, and its tracks kept.
            if (!info.isReadable() || !info.isExecutable())
                scan.unreadableFolders << info.absoluteFilePath();
            return true;
        }
        if (!isMusicFile(info.fileName()) || met.contains(info.absoluteFilePath()))
            return true; // a folder listed twice, or inside another listed one
        met.insert(info.absoluteFilePath());
        const auto before = known.constFind(info.absoluteFilePath());
        // A file is unchanged only when both its size and modified time match what the library
        // holds. It is counted as seen here, since it is never read.
        if (before != known.constEnd() &&
            *before == KnownFile{info.size(), info.lastModified().toMSecsSinceEpoch()}) {
            ++scan.unchanged;
            if (progress)
                progress->seen.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
        toRead << info;
        return true;
    };
    for (const QString& given : folders) {
        const QFileInfo folder(given);
        const QString root = QDir::cleanPath(folder.absoluteFilePath());
        // A missing or unreadable root is reported, which keeps its known tracks out of the
        // removed list.
        if (!folder.isDir() || !folder.isReadable()) {
            scan.unreadableFolders << root;
            continue;
        }
        if (!walkFolder(root, skipped, visit))
            return {};
    }
    QStringList notAudio;
    std::optional<QList<ScannedTrack>> read = readTracks(toRead, progress, handOver, notAudio);
    if (!read)
        return {};
    scan.changed = std::move(*read);
    scan.skipped = int(notAudio.size());
    // A known file that no longer holds audio leaves the library with the gone ones.
    for (const QString& file : std::as_const(notAudio))
        met.remove(file);
    // This also covers files deleted or renamed, and files of folders no longer listed.
    for (auto file = known.constBegin(); file != known.constEnd(); ++file)
        if (!met.contains(file.key()) && !isUnder(file.key(), scan.unreadableFolders))
            scan.removed << file.key();
    return scan;
}

// The visitor stops the walk at the first music file. found is set on each visit, so it ends true
// only if that stop happened.
bool holdsMusicFiles(const QString& folder, const SkippedFolders& skipped) {
    bool found = false;
    walkFolder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()), skipped,
               [&found](const QFileInfo& info) {
                   found = !info.isDir() && isMusicFile(info.fileName());
                   return !found;
               });
    return found;
}
