#pragma once

#include "zelto_player/core/audio_player/data/models/track_list_model.h"

#include <QObject>

class LibraryScanner;
class LibraryTracks;
class ZeltoPlayerCubit;

// The library page's view of the local tracks: every track, or those the search text finds in
// their title, artist or album (ignoring case and accents); the progress of a running scan; and
// playing a track with the shown list as the queue.
class LibraryBrowser : public QObject {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* tracks READ tracks CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(Order order READ order WRITE setOrder NOTIFY orderChanged)
    // Tracks in the library, found or not.
    Q_PROPERTY(int libraryCount READ libraryCount NOTIFY libraryChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(int filesSeen READ filesSeen NOTIFY scanningChanged)
    // The music folders the last scan could not read, one line each.
    Q_PROPERTY(QString unreadableFolders READ unreadableFolders NOTIFY libraryChanged)

public:
    // How the tracks are listed: by title, artist or album (each then by title), or the most
    // recently added first.
    enum class Order { Title, Artist, Album, DateAdded };
    Q_ENUM(Order)

    // scanner and tracks are null when the library database could not be opened.
    LibraryBrowser(LibraryTracks* tracks, LibraryScanner* scanner, ZeltoPlayerCubit& player,
                   QString defaultAlbumArtUrl, QObject* parent = nullptr);

    TrackListModel* tracks() const { return m_shown; }
    QString query() const { return m_query; }
    void setQuery(const QString& query);
    Order order() const { return m_order; }
    void setOrder(Order order);
    int libraryCount() const { return int(m_all.size()); }
    bool scanning() const;
    int filesSeen() const;
    QString unreadableFolders() const { return m_unreadable.join(u'\n'); }

    // Reads the tracks when a view first needs them (not at start-up: a large library would
    // delay the first window); later scans then refresh them.
    Q_INVOKABLE void load();
    // Plays the shown track at `row`; the shown tracks join the queue.
    Q_INVOKABLE void play(int row);

Q_SIGNALS:
    void queryChanged();
    void orderChanged();
    void libraryChanged();
    void scanningChanged();

private:
    struct Entry {
        ZeltoMusicMetaDataModel track;
        QString searchText; // title, artist and album, folded
        QString title;      // folded: "Été" sorts among the "e"s in every locale
        QString artist;     // folded
        QString album;      // folded
        qint64 addedMs = 0;
    };
    void sortEntries();
    void reload();
    void showFound();

    LibraryTracks* m_libraryTracks;
    LibraryScanner* m_scanner;
    ZeltoPlayerCubit& m_player;
    QString m_defaultAlbumArtUrl;
    QList<Entry> m_all;
    bool m_loaded = false;
    QString m_query;
    Order m_order = Order::Title;
    QStringList m_unreadable;
    TrackListModel* m_shown;
};
