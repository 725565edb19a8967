/*
 * Shows a list of Drive files as rows of a flat list. setFiles resets every row at once, while
 * setKept re-signals only the offline role, so the other fields of each row stay as they were.
 * Lengths are matched to files by row position, and kept copies are matched by file id.
 */
#include "drive_file_model.h"

int DriveFileModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invisible root has children, so any valid parent gets zero rows.
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant DriveFileModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DriveFile& file = m_files.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return file.name.value_or(QString());
    case IdRole:
        return file.id;
    case MimeTypeRole:
        return file.mimeType;
    case ThumbnailLinkRole:
        return file.thumbnailLink.value_or(QString());
    case DurationMsRole:
        // QList::value gives 0 past the end of the lengths, e.g. row 3 of a listing passed with
        // two lengths reads 0.
        return m_lengthsMs.value(index.row());
    case OfflineRole:
        return m_kept.contains(file.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> DriveFileModel::roleNames() const {
    return {{IdRole, "id"},
            {NameRole, "name"},
            {MimeTypeRole, "mimeType"},
            {ThumbnailLinkRole, "thumbnailLink"},
            {DurationMsRole, "durationMs"},
            {OfflineRole, "offline"}};
}

void DriveFileModel::setFiles(QList<DriveFile> files, QList<qint64> lengthsMs) {
    if (files.isEmpty() && m_files.isEmpty())
        return;
    beginResetModel();
    m_files = std::move(files);
    m_lengthsMs = std::move(lengthsMs);
    endResetModel();
}

void DriveFileModel::setKept(QSet<QString> ids) {
    // An equal set emits nothing, so views are not refreshed for no change.
    if (ids == m_kept)
        return;
    m_kept = std::move(ids);
    if (!m_files.isEmpty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {OfflineRole});
}
