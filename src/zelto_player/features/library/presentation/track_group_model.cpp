/*
 * Serves a list of artist or album groups to views, showing only those whose folded name and
 * artist text holds every word of the query. setGroups stores the groups and builds their search
 * text, and setQuery folds and splits the query into words. Both end in show, which rebuilds
 * m_shown, the list of group positions that rows map to. data, groupAt and the row count all read
 * through m_shown, so a row is never a direct index into m_groups.
 */
#include "track_group_model.h"

#include "track_search_index.h"

#include "zelto_player/features/library/data/cover_art.h"

TrackGroupModel::TrackGroupModel(Kind kind, QString defaultAlbumArtUrl, QObject* parent)
    : QAbstractListModel(parent)
    , m_kind(kind)
    , m_defaultAlbumArtUrl(std::move(defaultAlbumArtUrl)) {}

int TrackGroupModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant TrackGroupModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Rows index m_shown, which holds positions in m_groups: with groups A, B and C and only C
    // matching, row 0 reads m_groups[2].
    const TrackGroup& group = m_groups.at(m_shown.at(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        if (!group.name.isEmpty())
            return group.name;
        return m_kind == Kind::Artists ? QStringLiteral("unknown artist")
                                       : QStringLiteral("unknown album");
    case DetailRole:
        if (m_kind == Kind::Albums)
            return group.artist.isEmpty() ? QStringLiteral("unknown artist") : group.artist;
        return QStringLiteral("%1 musics").arg(group.count);
    case CountRole:
        return group.count;
    case AlbumArtUrlRole:
        return group.coverLocation.isEmpty() ? m_defaultAlbumArtUrl
                                             : coverAddressFor(group.coverLocation);
    default:
        return {};
    }
}

QHash<int, QByteArray> TrackGroupModel::roleNames() const {
    return {{NameRole, "name"},
            {DetailRole, "detail"},
            {CountRole, "count"},
            {AlbumArtUrlRole, "albumArtUrl"}};
}

void TrackGroupModel::setGroups(QList<TrackGroup> groups) {
    m_groups = std::move(groups);
    m_searchText.clear();
    m_searchText.reserve(m_groups.size());
    // The '\n' between name and artist keeps a query word from matching across the two: name "ab"
    // with artist "cd" does not match "bc".
    for (const TrackGroup& group : std::as_const(m_groups))
        m_searchText << foldedForSearch(group.name + u'\n' + group.artist);
    show();
}

void TrackGroupModel::setQuery(const QString& query) {
    QStringList words = foldedForSearch(query).split(u' ', Qt::SkipEmptyParts);
    // An unchanged word list skips the reset, so views keep their rows.
    if (words == m_words)
        return;
    m_words = std::move(words);
    show();
}

void TrackGroupModel::show() {
    const qsizetype before = m_shown.size();
    beginResetModel();
    m_shown.clear();
    for (int i = 0; i < m_groups.size(); ++i) {
        const QString& text = m_searchText.at(i);
        if (std::all_of(m_words.cbegin(), m_words.cend(),
                        [&text](const QString& word) { return text.contains(word); }))
            m_shown << i;
    }
    endResetModel();
    if (before != m_shown.size())
        Q_EMIT countChanged();
}

const TrackGroup* TrackGroupModel::groupAt(int row) const {
    return row >= 0 && row < m_shown.size() ? &m_groups.at(m_shown.at(row)) : nullptr;
}
