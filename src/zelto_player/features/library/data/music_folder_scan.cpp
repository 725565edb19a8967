#include "music_folder_scan.h"

#include "cover_art.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace {

bool isUnder(const QString& path, const QStringList& folders) {
    for (const QString& folder : folders)
        if (path.startsWith(folder + u'/'))
            return true;
    return false;
}

// Whether each folder met so far holds a cover image, so a folder is looked at once per scan.
using FolderCovers = QHash<QString, bool>;

ScannedTrack readTrack(const QFileInfo& info, FolderCovers& folderCovers) {
    ScannedTrack track{info.absoluteFilePath(),
                       {info.size(), info.lastModified().toMSecsSinceEpoch()},
                       readAudioTags(info.absoluteFilePath()).value_or(AudioTags{})};
    if (track.tags.title.isEmpty())
        track.tags.title = info.completeBaseName();
    if (!track.tags.hasCover) {
        const QString folder = info.absolutePath();
        auto known = folderCovers.constFind(folder);
        if (known == folderCovers.constEnd())
            known = folderCovers.insert(folder, folderHasCover(folder));
        track.tags.hasCover = *known;
    }
    return track;
}

} // namespace

bool isMusicFile(const QString& path) {
    static const QStringList suffixes{QStringLiteral("mp3"),  QStringLiteral("flac"),
                                      QStringLiteral("ogg"),  QStringLiteral("oga"),
                                      QStringLiteral("opus"), QStringLiteral("m4a"),
                                      QStringLiteral("wav")};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

MusicFolderScan scanMusicFolders(const QStringList& folders, const QHash<QString, KnownFile>& known,
                                 ScanProgress* progress) {
    MusicFolderScan scan;
    QSet<QString> met;
    FolderCovers folderCovers;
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
            if (progress)
                progress->seen.fetch_add(1, std::memory_order_relaxed);
            const auto before = known.constFind(info.absoluteFilePath());
            if (before != known.constEnd() &&
                *before == KnownFile{info.size(), info.lastModified().toMSecsSinceEpoch()}) {
                ++scan.unchanged;
                continue;
            }
            scan.changed << readTrack(info, folderCovers);
        }
    }
    for (auto file = known.constBegin(); file != known.constEnd(); ++file)
        if (!met.contains(file.key()) && !isUnder(file.key(), scan.unreadableFolders))
            scan.removed << file.key();
    return scan;
}
