/*
 * Filters launch or drop arguments down to existing music files, given as absolute paths.
 */
#include "openable_files.h"

#include "music_folder_scan.h"

#include <QFileInfo>
#include <QUrl>

QStringList openableFiles(const QStringList& arguments, const QDir& folder) {
    QStringList files;
    for (const QString& argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(u'-'))
            continue;
        const QUrl address(argument);
        QString path = argument;
        if (address.isLocalFile())
            path = address.toLocalFile();
        else if (!address.scheme().isEmpty() && address.scheme().size() > 1)
            continue; // another kind of address; a single letter is not a scheme
        // A relative path resolves against folder, while an absolute one such as C:/a.mp3, whose
        // one-letter scheme was let through above, stays as given.
        const QFileInfo file(folder.absoluteFilePath(path));
        if (file.isFile() && isMusicFile(file.fileName()))
            files << file.absoluteFilePath();
    }
    return files;
}
