/*
 * Finds a music file's cover: first the picture embedded in the file, then a cover-named image in
 * the file's folder. It also maps file locations to and from image-provider addresses by
 * percent-encoding the location after the cover scheme.
 */
#include "cover_art.h"

#include "platform/audio_tags/audio_tags.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString coverScheme = QStringLiteral("image://cover/");

const QStringList& coverFileNames() {
    // Checked in this order and the first that exists wins; on a case-sensitive file system only
    // these exact spellings match.
    static const QStringList names{QStringLiteral("cover.jpg"),  QStringLiteral("cover.png"),
                                   QStringLiteral("folder.jpg"), QStringLiteral("folder.png"),
                                   QStringLiteral("Cover.jpg"),  QStringLiteral("Folder.jpg")};
    return names;
}

std::optional<QString> folderCoverIn(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : coverFileNames())
        if (dir.exists(name))
            return dir.filePath(name);
    return std::nullopt;
}

} // namespace

std::optional<QImage> coverArtFor(const QString& location, QSize maxSize) {
    if (location.isEmpty())
        return std::nullopt;
    QImage image;
    // Embedded bytes that do not decode leave the image null, so the folder is tried next.
    if (const std::optional<QByteArray> embedded = readEmbeddedCover(location))
        image = QImage::fromData(*embedded);
    if (image.isNull())
        if (const auto file = folderCoverIn(QFileInfo(location).absolutePath()))
            image = QImage(*file);
    if (image.isNull())
        return std::nullopt;
    // Only shrinks: a 1200x800 image with maxSize 300x300 becomes 300x200, while a 200x100 one is
    // kept as it is.
    if (maxSize.isValid() && (image.width() > maxSize.width() || image.height() > maxSize.height()))
        image = image.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

bool folderHasCover(const QString& folder) {
    return folderCoverIn(folder).has_value();
}

QString coverAddressFor(const QString& location) {
    // Slashes and spaces are escaped too, so the whole location becomes one segment after the
    // scheme.
    return coverScheme + QString::fromLatin1(QUrl::toPercentEncoding(location));
}

QString locationOfCoverAddress(const QString& address) {
    if (!address.startsWith(coverScheme))
        return {};
    return locationOfCoverId(address.mid(coverScheme.size()));
}

QString locationOfCoverId(const QString& id) {
    return QUrl::fromPercentEncoding(id.toUtf8());
}
