/*
 * Pins down how groupIntoAlbums turns tracks into albums, mostly through a data table. Each row
 * gives tracks as Given entries; tracksOf turns them into AlbumTracks with ids 1, 2, … and paths
 * under /music/<folder>. describe flattens the groups into "title|artist|ids" strings, compared as
 * an ordered list. In the expected lists, albums sharing a title follow artist order, and
 * different titles follow title order. A separate test covers how an album takes its year and
 * cover from its tracks.
 */
#include "zelto_player/features/library/data/album_grouping.h"

#include <QTest>

namespace {
// A track by its folder, album, album artist and artist; its id is its place in the list.
struct Given {
    // An empty string stands for a tag the track does not have.
    const char* folder;
    const char* album;
    const char* albumArtist;
    const char* artist;
};

QList<AlbumTrack> tracksOf(const QList<Given>& given) {
    QList<AlbumTrack> tracks;
    for (const Given& each : given) {
        // One-based position: for example, the third entry in folder "x" gets id 3 and path
        // /music/x/3.ogg.
        const qint64 id = tracks.size() + 1;
        tracks << AlbumTrack{
            id,
            QStringLiteral("/music/%1/%2.ogg").arg(QLatin1String(each.folder)).arg(id),
            QString::fromUtf8(each.album),
            QString::fromUtf8(each.albumArtist),
            QString::fromUtf8(each.artist),
            0,
            false};
    }
    return tracks;
}

// "title|artist|ids" for each album.
QStringList describe(const QList<TrackGroup>& albums) {
    QStringList out;
    for (const TrackGroup& album : albums) {
        QStringList ids;
        for (const qint64 id : album.trackIds)
            ids << QString::number(id);
        // For example, album "Live" by "Band" holding tracks 1 and 2 gives "Live|Band|1,2".
        out << album.name + u'|' + album.artist + u'|' + ids.join(u',');
    }
    return out;
}
} // namespace

// Registered so QList<Given> can be a QTest column and be fetched with QFETCH.
Q_DECLARE_METATYPE(QList<Given>)

class TestAlbumGrouping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void albumsAsPeopleSeeThem_data() {
        QTest::addColumn<QList<Given>>("tracks");
        QTest::addColumn<QStringList>("albums");
        // A shared album artist keeps the album whole even across two folders and two track
        // artists.
        QTest::newRow("album artist, across folders")
            << QList<Given>{{"cd1", "Live", "Band", "Band"}, {"cd2", "Live", "Band", "Guest"}}
            << QStringList{QStringLiteral("Live|Band|1,2")};
        QTest::newRow("no album artist, one folder, one artist")
            << QList<Given>{{"ost", "Soundtrack", "", "Maxstack"},
                            {"ost", "Soundtrack", "", "Maxstack"}}
            << QStringList{QStringLiteral("Soundtrack|Maxstack|1,2")};
        QTest::newRow("no album artist, several artists")
            << QList<Given>{{"mix", "Hits", "", "Ann"}, {"mix", "Hits", "", "Bob"}}
            << QStringList{QStringLiteral("Hits|various artists|1,2")};
        // Without an album artist, the same title in two folders makes two albums, each named
        // after its artist.
        QTest::newRow("no album artist, two folders")
            << QList<Given>{{"a", "Greatest Hits", "", "Ann"}, {"b", "Greatest Hits", "", "Bob"}}
            << QStringList{QStringLiteral("Greatest Hits|Ann|1"),
                           QStringLiteral("Greatest Hits|Bob|2")};
        // Tracks 2 and 3 have no album artist but share folder "ost" with track 1, so they join
        // Composer's album; track 4, in another folder, stands apart under its own artist.
        QTest::newRow("untagged ones join their folder's album artist")
            << QList<Given>{{"ost", "Game", "Composer", "Composer"},
                            {"ost", "Game", "", "Guest"},
                            {"ost", "Game", "", "Composer"},
                            {"other", "Game", "", "Guest"}}
            << QStringList{QStringLiteral("Game|Composer|1,2,3"), QStringLiteral("Game|Guest|4")};
        QTest::newRow("two titles in one folder")
            << QList<Given>{{"ost", "Original", "", "Maxstack"},
                            {"ost", "Advanced", "", "Maxstack"},
                            {"ost", "Original", "", "Maxstack"}}
            << QStringList{QStringLiteral("Advanced|Maxstack|2"),
                           QStringLiteral("Original|Maxstack|1,3")};
        // All tracks without a title form one album with an empty name, even across folders and
        // with one track lacking an artist too.
        QTest::newRow("no title: one unknown album")
            << QList<Given>{{"a", "", "", "Ann"}, {"b", "", "", "Bob"}, {"c", "", "", ""}}
            << QStringList{QStringLiteral("|various artists|1,2,3")};
    }
    void albumsAsPeopleSeeThem() {
        QFETCH(QList<Given>, tracks);
        QFETCH(QStringList, albums);
        QCOMPARE(describe(groupIntoAlbums(tracksOf(tracks))), albums);
    }

    // An album's year is the latest its tracks name, its cover the first track that has one.
    void yearAndCoverComeFromItsTracks() {
        // The year and cover are set by hand below; tracksOf leaves no track with either.
        QList<AlbumTrack> tracks = tracksOf(
            {{"x", "Album", "", "Ann"}, {"x", "Album", "", "Ann"}, {"x", "Album", "", "Ann"}});
        tracks[0].year = 2011;
        tracks[1].year = 2012;
        tracks[1].hasCover = true;
        tracks[2].hasCover = true;
        const QList<TrackGroup> albums = groupIntoAlbums(tracks);
        QCOMPARE(albums.size(), 1);
        // 2012 is the latest year named, and tracks[2], which names none, does not lower it.
        QCOMPARE(albums.first().year, 2012);
        QCOMPARE(albums.first().count, 3);
        // tracks[1] is the first with a cover, so tracks[2]'s cover is passed over.
        QCOMPARE(albums.first().coverLocation, tracks[1].location);
    }
};

QTEST_GUILESS_MAIN(TestAlbumGrouping)
#include "tst_album_grouping.moc"
