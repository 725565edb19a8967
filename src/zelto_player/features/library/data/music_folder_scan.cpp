#include "music_folder_scan.h"

#include "cover_art.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFuture>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <optional>

namespace {

bool isUnder(const QString& path, const QStringList& folders) {
    for (const QString& folder : folders)
        if (path.startsWith(folder + u'/'))
            return true;
    return false;
}

ScannedTrack readTrack(const QFileInfo& info) {
    ScannedTrack track{info.absoluteFilePath(),
                       {info.size(), info.lastModified().toMSecsSinceEpoch()},
                       readAudioTags(info.absoluteFilePath()).value_or(AudioTags{})};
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

constexpr qsizetype handOverEvery = 256;

// Reads the files on every core, at a low priority so that playback never waits for a scan;
// nothing when the scan is cancelled meanwhile. Handed over, the tracks go to the progress in
// batches, in the order of the files.
std::optional<QList<ScannedTrack>> readTracks(const QList<QFileInfo>& files, ScanProgress* progress,
                                              bool handOver) {
    const auto cancelled = [progress] {
        return progress && progress->cancelled.load(std::memory_order_relaxed);
    };
    QThreadPool readers;
    readers.setMaxThreadCount(QThread::idealThreadCount());
    readers.setThreadPriority(QThread::LowPriority);
    QFuture<ScannedTrack> reading =
        QtConcurrent::mapped(&readers, files, [progress, cancelled](const QFileInfo& info) {
            if (cancelled())
                return ScannedTrack{};
            if (progress)
                progress->seen.fetch_add(1, std::memory_order_relaxed);
            return readTrack(info);
        });
    QHash<QString, bool> folderCovers;
    QList<ScannedTrack> tracks;
    for (int i = 0; i < files.size(); ++i) {
        ScannedTrack track = reading.resultAt(i);
        if (cancelled()) {
            reading.cancel();
            reading.waitForFinished();
            return std::nullopt;
        }
        addFolderCover(track, folderCovers);
        tracks << std::move(track);
        if (handOver && progress && tracks.size() == handOverEvery)
            progress->addRead(std::exchange(tracks, {}));
    }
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
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

QList<ScannedTrack> ScanProgress::takeRead() {
    const std::lock_guard hold(m_lock);
    return std::exchange(m_read, {});
}

void ScanProgress::addRead(QList<ScannedTrack> tracks) {
    const std::lock_guard hold(m_lock);
    m_read.append(std::move(tracks));
}

MusicFolderScan scanMusicFolders(const QStringList& folders, const QHash<QString, KnownFile>& known,
                                 ScanProgress* progress, bool handOver) {
    MusicFolderScan scan;
    QSet<QString> met;
    QList<QFileInfo> toRead;
    for (const QString& given : folders) {
        const QFileInfo folder(given);
        const QString root = QDir::cleanPath(folder.absoluteFilePath());
        if (!folder.isDir() || !folder.isReadable()) {
            scan.unreadableFolders << root;
            continue;
        }
        QDirIterator entries(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            if (progress && progress->cancelled.load(std::memory_order_relaxed))
                return {};
            entries.next();
            const QFileInfo info = entries.fileInfo();
            if (info.isDir()) {
                // Its files are out of reach: reported, and its tracks kept.
                if (!info.isReadable() || !info.isExecutable())
                    scan.unreadableFolders << info.absoluteFilePath();
                continue;
            }
            if (!isMusicFile(info.fileName()) || met.contains(info.absoluteFilePath()))
                continue; // a folder listed twice, or inside another listed one
            met.insert(info.absoluteFilePath());
            const auto before = known.constFind(info.absoluteFilePath());
            if (before != known.constEnd() &&
                *before == KnownFile{info.size(), info.lastModified().toMSecsSinceEpoch()}) {
                ++scan.unchanged;
                if (progress)
                    progress->seen.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            toRead << info;
        }
    }
    std::optional<QList<ScannedTrack>> read = readTracks(toRead, progress, handOver);
    if (!read)
        return {};
    scan.changed = std::move(*read);
    for (auto file = known.constBegin(); file != known.constEnd(); ++file)
        if (!met.contains(file.key()) && !isUnder(file.key(), scan.unreadableFolders))
            scan.removed << file.key();
    return scan;
}
