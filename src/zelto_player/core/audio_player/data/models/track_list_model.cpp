/*
 * Exposes a list of tracks as a flat Qt item model for QML views. Each row is one track, and named
 * roles read fields of its record. setTracks replaces the whole list at once with a model reset.
 */
#include "track_list_model.h"

int TrackListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has children, so any valid parent gets none.
    return parent.isValid() ? 0 : int(m_tracks.size());
}

QVariant TrackListModel::data(const QModelIndex& index, int role) const {
    // Rejects indexes that belong to another model, are out of range or have a parent before at()
    // is reached.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return roleValue(m_tracks.at(index.row()), role);
}

QVariant TrackListModel::roleValue(const ZeltoMusicMetaDataModel& track, int role) {
    switch (role) {
    // Views that ask for plain display text get the title.
    case Qt::DisplayRole:
    case TitleRole:
        return track.title();
    case TrackRole:
        return QVariant::fromValue(track);
    case ComposerRole:
        return track.composer();
    case AlbumArtUrlRole:
        return track.albumArtUrl();
    case DurationMsRole:
        return track.durationMs();
    case SourceRole:
        return track.sourceText();
    case PlayableUrlRole:
        return track.playableUrl();
    default:
        return {};
    }
}

QHash<int, QByteArray> TrackListModel::roleNames() const {
    return trackRoleNames();
}

QHash<int, QByteArray> TrackListModel::trackRoleNames() {
    return {{TrackRole, "track"},
            {TitleRole, "title"},
            {ComposerRole, "composer"},
            {AlbumArtUrlRole, "albumArtUrl"},
            {DurationMsRole, "durationMs"},
            {SourceRole, "source"},
            {PlayableUrlRole, "playableUrl"}};
}

void TrackListModel::setTracks(ZeltoTrackList tracks) {
    // The sizes are compared before the move, while both lists can still be read; the count signal
    // fires only when the number of rows changed.
    const bool countMoves = tracks.size() != m_tracks.size();
    beginResetModel();
    m_tracks = std::move(tracks);
    endResetModel();
    if (countMoves)
        Q_EMIT countChanged();
}
