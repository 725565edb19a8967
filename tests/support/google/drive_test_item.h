#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// One file or folder of the Drive test server, with the metadata Drive v3 keeps on it.
struct DriveTestItem {
    QString id;
    QString name;
    QString mimeType;
    QStringList parents;
    bool trashed = false;
    // Under the drive.file scope the app sees only what its own OAuth client created (or the
    // user opened with it); an item added on the Drive website stays invisible to it.
    bool madeByApp = true;
    QByteArray content;
    QString thumbnailLink;
    QJsonObject appProperties;
    QDateTime modifiedTime = QDateTime::currentDateTimeUtc();

    bool isFolder() const {
        return mimeType == QLatin1String("application/vnd.google-apps.folder");
    }
};
