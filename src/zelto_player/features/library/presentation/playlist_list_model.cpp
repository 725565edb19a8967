/*
 * Lists playlist summaries as rows. setPlaylists resets the rows only when the ids differ in
 * number or order; otherwise it updates each changed row in place with dataChanged, so views keep
 * their position.
 */
#include "playlist_list_model.h"

#include <algorithm>

int PlaylistListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_playlists.size());
}

QVariant PlaylistListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PlaylistSummary& playlist = m_playlists.at(index.row());
    switch (role) {
    case PlaylistIdRole:
        return playlist.id;
    case Qt::DisplayRole:
    case NameRole:
        return playlist.name;
    case EmojiRole:
        return playlist.emoji;
    case CountRole:
        return playlist.count;
    default:
        return {};
    }
}

QHash<int, QByteArray> PlaylistListModel::roleNames() const {
    return {{PlaylistIdRole, "playlistId"},
            {NameRole, "name"},
            {EmojiRole, "emoji"},
            {CountRole, "count"}};
}

void PlaylistListModel::setPlaylists(QList<PlaylistSummary> playlists) {
    // std::equal over both ranges is false when the lengths differ, so a playlist that was added,
    // removed or reordered takes the reset path.
    const bool sameRows =
        std::equal(playlists.cbegin(), playlists.cend(), m_playlists.cbegin(), m_playlists.cend(),
                   [](const PlaylistSummary& a, const PlaylistSummary& b) { return a.id == b.id; });
    if (!sameRows) {
        const qsizetype before = m_playlists.size();
        beginResetModel();
        m_playlists = std::move(playlists);
        endResetModel();
        // countChanged is emitted only when the reset changed the number of rows.
        if (before != m_playlists.size())
            Q_EMIT countChanged();
        return;
    }
    for (qsizetype row = 0; row < playlists.size(); ++row) {
        // Rows equal under PlaylistSummary's == emit nothing; the id role is not reported as
        // changed because the ids already matched.
        if (playlists.at(row) == m_playlists.at(row))
            continue;
        m_playlists[row] = playlists.at(row);
        const QModelIndex changed = index(int(row));
        Q_EMIT dataChanged(changed, changed, {NameRole, EmojiRole, CountRole, Qt::DisplayRole});
    }
}
