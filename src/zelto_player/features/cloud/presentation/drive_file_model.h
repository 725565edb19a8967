#pragma once

#include "zelto_player/features/cloud/domain/g_drive.h"

#include <QAbstractListModel>
#include <QSet>

// The files of a Drive listing as rows: "id", "name", "mimeType", "thumbnailLink" (a name
// or thumbnail Drive left out reads as empty text), "durationMs" (0 while unknown) and
// "offline" (a copy is kept on disk).
class DriveFileModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        MimeTypeRole,
        ThumbnailLinkRole,
        DurationMsRole,
        OfflineRole
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<DriveFile>& files() const { return m_files; }
    // Replaces every row; lengthsMs: each file's length, when known.
    void setFiles(QList<DriveFile> files, QList<qint64> lengthsMs = {});
    // The ids of the files kept offline.
    void setKept(QSet<QString> ids);

private:
    QList<DriveFile> m_files;
    QList<qint64> m_lengthsMs;
    QSet<QString> m_kept;
};
