#include "drive_duplicates.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
Outcome<QString> fileMd5(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return platformError(QStringLiteral("The file %1 could not be read.").arg(path));
    return QString::fromLatin1(hash.result().toHex());
}
} // namespace

Outcome<std::optional<DriveFile>> sameFileIn(const QList<DriveFile>& files, const QString& name,
                                             const QString& path) {
    const qint64 size = QFileInfo(path).size();
    // Equal content has equal size: hashing a big file on the event loop for a folder without
    // a file of its size would only hold up the app.
    const bool checksumMayMatch = std::ranges::any_of(files, [size](const DriveFile& file) {
        return file.md5Checksum && file.size.value_or(size) == size;
    });
    QString md5;
    if (checksumMayMatch) {
        Outcome<QString> hashed = fileMd5(path);
        if (!hashed)
            return std::unexpected(hashed.error());
        md5 = std::move(*hashed);
    }
    for (const DriveFile& file : files)
        if ((file.name == name && file.size == size) ||
            (!md5.isEmpty() && file.md5Checksum &&
             file.md5Checksum->compare(md5, Qt::CaseInsensitive) == 0))
            return file;
    return std::nullopt;
}
