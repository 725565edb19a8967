#include "drive_duplicates.h"

#include <QCryptographicHash>
#include <QFile>

std::optional<DriveFile> sameFileIn(const QList<DriveFile>& files, const QString& name, qint64 size,
                                    const QString& md5Hex) {
    for (const DriveFile& file : files)
        if ((file.name == name && file.size == size) ||
            (file.md5Checksum && file.md5Checksum->compare(md5Hex, Qt::CaseInsensitive) == 0))
            return file;
    return std::nullopt;
}

Outcome<QString> fileMd5(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return platformError(QStringLiteral("The file %1 could not be read.").arg(path));
    return QString::fromLatin1(hash.result().toHex());
}
