#pragma once

#include "paged_track_model.h"
#include "track_group_model.h"
#include "track_search_index.h"

#include "zelto_player/core/audio_player/data/models/track_list_model.h"

#include <QObject>

class LibraryCatalog;
class LibraryScanner;
class ZeltoPlayerCubit;

// The library page's views of the local tracks: every track, the artists and the albums, each
// narrowed by the search text (title, artist or album, ignoring case and accents); one artist's
// or album's tracks once opened; the progress of a running scan; and playing a track with the
// list it is in as the queue.
class LibraryBrowser : public QObject {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* tracks READ tracks CONSTANT)
    Q_PROPERTY(QAbstractItemModel* artists READ artists CONSTANT)
    Q_PROPERTY(QAbstractItemModel* albums READ albums CONSTANT)
    // The opened artist's or album's tracks.
    Q_PROPERTY(QAbstractItemModel* openedTracks READ openedTracks CONSTANT)
    Q_PROPERTY(QString openedTitle READ openedTitle NOTIFY openedChanged)
    Q_PROPERTY(bool opened READ isOpened NOTIFY openedChanged)
    // The opened album's or artist's cover, its artist (empty for an artist), year (0 when
    // unknown) and number of tracks, for the header above its tracks.
    Q_PROPERTY(QString openedArtUrl READ openedArtUrl NOTIFY openedChanged)
    Q_PROPERTY(QString openedArtist READ openedArtist NOTIFY openedChanged)
    Q_PROPERTY(int openedYear READ openedYear NOTIFY openedChanged)
    Q_PROPERTY(int openedCount READ openedCount NOTIFY openedChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(Order order READ order WRITE setOrder NOTIFY orderChanged)
    Q_PROPERTY(View view READ view WRITE setView NOTIFY viewChanged)
    // Tracks in the library, found or not.
    Q_PROPERTY(int libraryCount READ libraryCount NOTIFY libraryChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(int filesSeen READ filesSeen NOTIFY scanningChanged)
    // The music folders the last scan could not read, one line each.
    Q_PROPERTY(QString unreadableFolders READ unreadableFolders NOTIFY libraryChanged)
    // What the last scan found, such as "57 tracks, 2 files skipped"; empty before a scan.
    Q_PROPERTY(QString scanSummary READ scanSummary NOTIFY libraryChanged)

public:
    // How the tracks are listed: by title, artist or album (each then by title), or the most
    // recently added first.
    enum class Order { Title, Artist, Album, DateAdded };
    Q_ENUM(Order)
    enum class View { Musics, Artists, Albums, Playlists };
    Q_ENUM(View)

    // catalog and scanner are null when the library database could not be opened.
    LibraryBrowser(LibraryCatalog* catalog, LibraryScanner* scanner, ZeltoPlayerCubit& player,
                   QString defaultAlbumArtUrl, QObject* parent = nullptr);

    PagedTrackModel* tracks() const { return m_tracks; }
    TrackGroupModel* artists() const { return m_artists; }
    TrackGroupModel* albums() const { return m_albums; }
    TrackListModel* openedTracks() const { return m_openedTracks; }
    QString openedTitle() const { return m_openedTitle; }
    bool isOpened() const { return !m_openedTitle.isEmpty(); }
    QString openedArtUrl() const { return m_opened.artUrl; }
    QString openedArtist() const { return m_opened.artist; }
    int openedYear() const { return m_opened.year; }
    int openedCount() const { return m_opened.count; }
    QString query() const { return m_query; }
    void setQuery(const QString& query);
    Order order() const { return m_order; }
    void setOrder(Order order);
    View view() const { return m_view; }
    void setView(View view);
    int libraryCount() const { return int(m_index.size()); }
    bool scanning() const;
    int filesSeen() const;
    QString unreadableFolders() const { return m_unreadable.join(u'\n'); }
    QString scanSummary() const { return m_scanSummary; }

    // Reads the tracks when a view first needs them (not at start-up: a large library would
    // delay the first window); later scans then refresh them.
    Q_INVOKABLE void load();
    // Plays the shown track at `row`; the shown tracks join the queue.
    Q_INVOKABLE void play(int row);
    // Lists the tracks of the shown artist or album at `row`.
    Q_INVOKABLE void openArtist(int row);
    Q_INVOKABLE void openAlbum(int row);
    Q_INVOKABLE void closeOpened();
    Q_INVOKABLE void playOpened(int row);

Q_SIGNALS:
    void queryChanged();
    void orderChanged();
    void viewChanged();
    void openedChanged();
    void libraryChanged();
    void scanningChanged();

private:
    void reload();
    void showFound();
    // Reads the artists or albums when their view is shown and the library changed since.
    void refreshGroups();
    // The header of an opened artist or album.
    struct OpenedHeader {
        QString artUrl;
        QString artist;
        int year = 0;
        int count = 0;
    };
    void open(const QString& title, OpenedHeader header, const Outcome<ZeltoTrackList>& tracks);

    LibraryCatalog* m_catalog;
    LibraryScanner* m_scanner;
    ZeltoPlayerCubit& m_player;
    TrackSearchIndex m_index;
    bool m_loaded = false;
    bool m_artistsStale = true;
    bool m_albumsStale = true;
    QString m_query;
    Order m_order = Order::Title;
    View m_view = View::Musics;
    QStringList m_unreadable;
    QString m_scanSummary;
    PagedTrackModel* m_tracks;
    TrackGroupModel* m_artists;
    TrackGroupModel* m_albums;
    TrackListModel* m_openedTracks;
    QString m_openedTitle;
    OpenedHeader m_opened;
};
