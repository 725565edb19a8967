#pragma once

#include "zelto_player/features/library/data/library_catalog.h"

#include <QAbstractListModel>

// Artists or albums as rows: "name" ("unknown artist" or "unknown album" for the empty one),
// "detail" (an album's artist, or how many musics an artist has), "count" and "albumArtUrl".
// Shows the groups whose name or artist holds every word of the search.
class TrackGroupModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum class Kind { Artists, Albums };
    enum Role { NameRole = Qt::UserRole + 1, DetailRole, CountRole, AlbumArtUrlRole };

    TrackGroupModel(Kind kind, QString defaultAlbumArtUrl, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_shown.size()); }
    void setGroups(QList<TrackGroup> groups);
    void setQuery(const QString& query);
    // The shown group at `row`, if there is one.
    const TrackGroup* groupAt(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    void show();

    Kind m_kind;
    QString m_defaultAlbumArtUrl;
    QList<TrackGroup> m_groups;
    QStringList m_searchText; // per group: name and artist, folded
    QStringList m_words;
    QList<int> m_shown;
};
