#pragma once

#include <QList>
#include <QString>

// What grouping into albums needs of a track.
struct AlbumTrack {
    qint64 id = 0;
    QString location;
    QString album;
    QString albumArtist;
    QString artist;
    int year = 0;
    bool hasCover = false;
};

// An artist, or an album with its artist, with the number of its tracks and a file whose cover
// stands for it (empty when none has one). An album also has its year (the latest its tracks
// name, 0 for none) and its tracks' ids in the order given.
struct TrackGroup {
    QString name;
    QString artist;
    int count = 0;
    QString coverLocation;
    int year = 0;
    QList<qint64> trackIds;
    bool operator==(const TrackGroup&) const = default;
};

// Albums as people see them: an album is its title and its album artist. A track without an album
// artist belongs with the tracks of the same title in the same folder: with the album whose
// tracks there name an album artist, or else with them as one album, whose artist is their
// artist when they share one and "various artists" otherwise. The tracks without an album title
// are one album (the unknown one) per album artist. Sorted by title, then artist, ignoring case.
QList<TrackGroup> groupIntoAlbums(const QList<AlbumTrack>& tracks);

QString variousArtists();
