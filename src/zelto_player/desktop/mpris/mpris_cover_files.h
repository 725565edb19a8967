#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Turns a track's cover address into one a desktop shell can open: network and file addresses
// pass as they are, a cover only the app's views can read ("image:" addresses) is written once
// as a PNG into a folder of its own.
class MprisCoverFiles {
public:
    // Reads the image behind an "image:" address; none when the file has no cover.
    using LocalImages = std::function<std::optional<QImage>(const QUrl& address)>;

    MprisCoverFiles(QString directory, LocalImages localImages);

    // The address to announce; empty when there is none a shell could open (an app resource).
    QString artUrl(const QString& albumArtUrl) const;

private:
    QString m_directory;
    LocalImages m_localImages;
};
