/*
 * Resolves a track's cover address for desktop clients. Network and file addresses pass through
 * unchanged. For "image:" addresses, the injected reader's image is written once into the
 * directory, under a name hashed from the address, and the file is reused when it already exists.
 * Anything else gives an empty string.
 */
#include "mpris_cover_files.h"

#include "common/logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

MprisCoverFiles::MprisCoverFiles(QString directory, LocalImages localImages)
    : m_directory(std::move(directory))
    , m_localImages(std::move(localImages)) {}

QString MprisCoverFiles::artUrl(const QString& albumArtUrl) const {
    const QUrl address(albumArtUrl);
    const QString scheme = address.scheme();
    if (scheme == u"http" || scheme == u"https" || scheme == u"file")
        return albumArtUrl;
    // Any other scheme, or no reader, yields empty, meaning there is no cover to announce.
    if (scheme != u"image" || !m_localImages)
        return {};
    // Named after the address, so each cover is written once however often it plays.
    const QString file =
        m_directory + u'/' +
        QString::fromLatin1(
            QCryptographicHash::hash(albumArtUrl.toUtf8(), QCryptographicHash::Sha1).toHex()) +
        QStringLiteral(".png");
    // An existing file is returned without reading the image again.
    if (QFileInfo::exists(file))
        return QUrl::fromLocalFile(file).toString();
    const std::optional<QImage> cover = m_localImages(address);
    if (!cover)
        return {};
    // Creates the folder on first use. A failed mkpath or save is logged and gives no cover, so a
    // later call tries again.
    if (!QDir().mkpath(m_directory) || !cover->save(file, "PNG")) {
        qCWarning(lcShell) << "could not write a cover for the media controls into" << m_directory;
        return {};
    }
    return QUrl::fromLocalFile(file).toString();
}
