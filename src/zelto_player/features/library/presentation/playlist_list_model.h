#pragma once

#include "zelto_player/features/library/data/playlist_store.h"

#include <QAbstractListModel>

// The user's playlists as rows: "playlistId", "name", "emoji" and "count" (its tracks).
class PlaylistListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { PlaylistIdRole = Qt::UserRole + 1, NameRole, EmojiRole, CountRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_playlists.size()); }
    const QList<PlaylistSummary>& playlists() const { return m_playlists; }
    // Rows that only changed their name or count are updated in place, so a view keeps its
    // place; a playlist made or deleted resets the rows.
    void setPlaylists(QList<PlaylistSummary> playlists);

Q_SIGNALS:
    void countChanged();

private:
    QList<PlaylistSummary> m_playlists;
};
