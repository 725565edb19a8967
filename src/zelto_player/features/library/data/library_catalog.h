#pragma once

#include "album_grouping.h"

#include "common/platform_error.h"
#include "zelto_player/core/audio_player/data/models/track_list_model.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

class LibraryDatabase;
class QSqlQuery;

// What the search needs of a track, without the rest of its record.
struct IndexedTrack {
    qint64 id = 0;
    QString title;
    QString artist;
    QString album;
    qint64 addedMs = 0;
};

// The library's tracks as the views read them: the searchable part of every track, whole
// records of the tracks asked for, and the tracks by artist and by album.
class LibraryCatalog {
public:
    // Records of local tracks show this cover when their file has none.
    LibraryCatalog(LibraryDatabase& database, QString defaultAlbumArtUrl);

    [[nodiscard]] Outcome<std::vector<IndexedTrack>> indexedTracks() const;
    // The records of these tracks by id; tracks no longer stored are left out.
    [[nodiscard]] Outcome<QHash<qint64, ZeltoMusicMetaDataModel>>
    records(const std::vector<qint64>& ids) const;

    // By name; tracks without an artist form the group of the empty name.
    [[nodiscard]] Outcome<QList<TrackGroup>> artists() const;
    // See groupIntoAlbums; each album's tracks by disc, number and title.
    [[nodiscard]] Outcome<QList<TrackGroup>> albums() const;
    // An artist's tracks by album, disc and number; an album's in its order.
    [[nodiscard]] Outcome<ZeltoTrackList> tracksOfArtist(const QString& artist) const;
    [[nodiscard]] Outcome<ZeltoTrackList> tracksOfAlbum(const TrackGroup& album) const;

private:
    // Runs a prepared query of the record columns.
    [[nodiscard]] Outcome<ZeltoTrackList> recordsOf(QSqlQuery& query) const;

    LibraryDatabase& m_database;
    QString m_defaultAlbumArtUrl;
};
