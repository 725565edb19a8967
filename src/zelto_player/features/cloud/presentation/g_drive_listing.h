#pragma once

#include "zelto_player/features/cloud/domain/g_drive.h"

#include <QObject>
#include <QVariant>

#include <memory>

// The cloud screen's view of the app's Drive folder: the latest listing and the track
// record of a tapped item.
class GDriveListing : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // Each item: {id, name, mimeType, thumbnailLink}.
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)

public:
    GDriveListing(std::shared_ptr<GDrive> drive, QString driveDownloadPrefix,
                  QString defaultAlbumArtUrl, QObject* parent = nullptr);

    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    QVariantList items() const;

    // Asks for a new listing; the answer of the latest request is the one shown.
    Q_INVOKABLE void reload();
    // The ZeltoMusicMetaDataModel to play for the item at `index`; invalid when there is none.
    Q_INVOKABLE QVariant trackFor(int index) const;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> load(quint64 request);

    std::shared_ptr<GDrive> m_drive;
    QString m_driveDownloadPrefix;
    QString m_defaultAlbumArtUrl;
    QList<DriveFile> m_files;
    quint64 m_latestRequest = 0;
    bool m_loading = false;
    bool m_failed = false;
};
