/*
 * Groups library tracks into albums in two passes. The first pass records, for each album title
 * and folder, an album artist that some track there names. The second pass gives each track a key
 * and adds it to that key's group in first-seen order. The key is built from the title and album
 * artist or, when no album artist is found, from the title and folder. Groups without an album
 * artist then take their single track artist or the various-artists name, and the list is sorted
 * stably by title and artist.
 */
#include "album_grouping.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {
// Everything before the last slash, e.g. "/music/a/01.flac" gives "/music/a".
QString folderOf(const QString& location) {
    return location.left(location.lastIndexOf(u'/'));
}

// Groups by key, each with the track artists met when it has no album artist of its own.
struct Grouped {
    TrackGroup group;
    bool named = false; // the artist is the album artist
    // Distinct non-empty track artists; read only when named is false.
    QSet<QString> artists;
};
} // namespace

QString variousArtists() {
    return QStringLiteral("various artists");
}

QList<TrackGroup> groupIntoAlbums(const QList<AlbumTrack>& tracks) {
    // Joins the parts of every key below.
    const QChar separator(0x1f);
    // The album artist that tracks of one title name in one folder.
    QHash<QString, QString> namedInFolder;
    // insert replaces, so when tracks of one title in one folder name different album artists, the
    // last one in input order wins.
    for (const AlbumTrack& track : tracks)
        if (!track.album.isEmpty() && !track.albumArtist.isEmpty())
            namedInFolder.insert(track.album + separator + folderOf(track.location),
                                 track.albumArtist);

    QHash<QString, qsizetype> indexOfKey;
    QList<Grouped> grouped;
    for (const AlbumTrack& track : tracks) {
        QString albumArtist = track.albumArtist;
        // Only titled tracks borrow an album artist; an untitled track keeps its own.
        if (albumArtist.isEmpty() && !track.album.isEmpty())
            albumArtist = namedInFolder.value(track.album + separator + folderOf(track.location));
        const bool named = !albumArtist.isEmpty();
        // Title "X" with album artist "A" keys as artist,X,A in any folder. Title "X" with no
        // album artist in its folder keys as folder,X,/music/x. An untitled track keys as
        // artist,,its album artist, so untitled tracks form one group per album artist, the empty
        // one included.
        const QString key =
            named || track.album.isEmpty()
                ? QStringLiteral("artist") + separator + track.album + separator + albumArtist
                : QStringLiteral("folder") + separator + track.album + separator +
                      folderOf(track.location);
        auto found = indexOfKey.constFind(key);
        if (found == indexOfKey.cend()) {
            // A new group takes the next index, so grouped stays in first-seen order until the
            // sort.
            found = indexOfKey.insert(key, grouped.size());
            grouped.append({TrackGroup{track.album, albumArtist, 0, {}, 0, {}}, named, {}});
        }
        Grouped& album = grouped[*found];
        ++album.group.count;
        // The largest year seen; 0 remains when no track names one.
        album.group.year = std::max(album.group.year, track.year);
        album.group.trackIds << track.id;
        // The first track in input order that has a cover supplies it.
        if (album.group.coverLocation.isEmpty() && track.hasCover)
            album.group.coverLocation = track.location;
        if (!track.artist.isEmpty())
            album.artists.insert(track.artist);
    }

    QList<TrackGroup> albums;
    albums.reserve(grouped.size());
    for (Grouped& album : grouped) {
        // Tracks by "B" and "C" give various artists; tracks by "B" only give "B"; a named group,
        // or one whose tracks name no artist, keeps its album artist, possibly empty.
        if (!album.named && !album.artists.isEmpty())
            album.group.artist =
                album.artists.size() == 1 ? *album.artists.cbegin() : variousArtists();
        albums << std::move(album.group);
    }
    // stable_sort keeps first-seen order among groups whose title and artist compare equal
    // ignoring case.
    std::stable_sort(albums.begin(), albums.end(), [](const TrackGroup& a, const TrackGroup& b) {
        if (const int byName = a.name.compare(b.name, Qt::CaseInsensitive); byName != 0)
            return byName < 0;
        return a.artist.compare(b.artist, Qt::CaseInsensitive) < 0;
    });
    return albums;
}
