#pragma once

#include "zelto_player/features/cloud/domain/g_drive.h"

#include <QAbstractListModel>

// The files of a Drive listing as rows: "id", "name", "mimeType" and "thumbnailLink" (a name
// or thumbnail Drive left out reads as empty text).
class DriveFileModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, MimeTypeRole, ThumbnailLinkRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<DriveFile>& files() const { return m_files; }
    // Replaces every row.
    void setFiles(QList<DriveFile> files);

private:
    QList<DriveFile> m_files;
};
