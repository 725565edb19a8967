#pragma once

#include "zelto_music_metadata_model.h"

#include <QAbstractListModel>
#include <QList>

using ZeltoTrackList = QList<ZeltoMusicMetaDataModel>;

// Tracks as rows for the views: the whole record (a ZeltoMusicMetaDataModel value) under
// "track" and the fields a row shows under their own names.
class TrackListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        TrackRole = Qt::UserRole + 1,
        TitleRole,
        ComposerRole,
        AlbumArtUrlRole,
        DurationMsRole,
        SourceRole,
        PlayableUrlRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // What a row of a track shows under each role, for every list of tracks.
    static QVariant roleValue(const ZeltoMusicMetaDataModel& track, int role);
    static QHash<int, QByteArray> trackRoleNames();

    int count() const { return int(m_tracks.size()); }
    const ZeltoTrackList& tracks() const { return m_tracks; }
    // Replaces every row.
    void setTracks(ZeltoTrackList tracks);

Q_SIGNALS:
    void countChanged();

protected:
    // For subclasses that change rows themselves, inside the model's begin/end calls.
    ZeltoTrackList& rows() { return m_tracks; }

private:
    ZeltoTrackList m_tracks;
};
