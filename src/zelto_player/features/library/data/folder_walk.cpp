/*
 * Walks a folder tree depth-first with an explicit stack of folders, skipping links and listed
 * folders. Skipped folders are matched by their cleaned absolute path and, when they exist, by
 * their resolved path.
 */
#include "folder_walk.h"

#include <QDir>
#include <QDirIterator>

SkippedFolders::SkippedFolders(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QFileInfo info(folder);
        m_paths << QDir::cleanPath(info.absoluteFilePath());
        // canonicalFilePath is empty for a folder that does not exist, so only existing folders
        // add a resolved form.
        if (const QString resolved = info.canonicalFilePath(); !resolved.isEmpty())
            m_paths << resolved;
    }
}

bool SkippedFolders::contains(const QString& folder) const {
    // Skips every file-system lookup when nothing is to be skipped.
    if (m_paths.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (containsPath(QDir::cleanPath(info.absoluteFilePath())))
        return true;
    const QString resolved = info.canonicalFilePath();
    return !resolved.isEmpty() && containsPath(resolved);
}

bool walkFolder(const QString& root, const SkippedFolders& skipped,
                const std::function<bool(const QFileInfo&)>& visit) {
    if (skipped.contains(root))
        return true;
    // takeLast makes pending a stack: the latest folder found is listed next, and each folder is
    // visited when its parent is listed, before its own contents.
    QStringList pending{root};
    while (!pending.isEmpty()) {
        // Without QDir::Hidden, hidden entries are not listed.
        QDirIterator entries(pending.takeLast(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            entries.next();
            const QFileInfo info = entries.fileInfo();
            if (info.isSymLink())
                continue;
            if (!visit(info))
                return false;
            // A skipped inner folder is still visited but never listed.
            if (info.isDir() && !skipped.containsPath(info.absoluteFilePath()))
                pending << info.absoluteFilePath();
        }
    }
    return true;
}
