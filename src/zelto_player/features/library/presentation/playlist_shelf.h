#pragma once

#include "playlist_list_model.h"

#include "zelto_player/core/audio_player/data/models/track_list_model.h"

#include <QObject>
#include <QVariant>

class PlaylistStore;
class ZeltoPlayerCubit;
class ZeltoSnackbar;

// The user's playlists for the views: the list of them, the one opened in the drawer with its
// tracks, and every change to them. A change that fails is said in the notice area and leaves
// the views as the store has them.
class PlaylistShelf : public QObject {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* playlists READ playlists CONSTANT)
    Q_PROPERTY(QAbstractItemModel* openedTracks READ openedTracks CONSTANT)
    // 0 when none is open.
    Q_PROPERTY(qint64 openedId READ openedId NOTIFY openedChanged)
    Q_PROPERTY(QString openedName READ openedName NOTIFY openedChanged)
    Q_PROPERTY(QString openedEmoji READ openedEmoji NOTIFY openedChanged)

public:
    // store is null when the library database could not be opened.
    PlaylistShelf(PlaylistStore* store, ZeltoPlayerCubit& player, ZeltoSnackbar& snackbar,
                  QObject* parent = nullptr);

    PlaylistListModel* playlists() const { return m_playlists; }
    TrackListModel* openedTracks() const { return m_openedTracks; }
    qint64 openedId() const { return m_opened.id; }
    QString openedName() const { return m_opened.name; }
    QString openedEmoji() const { return m_opened.emoji; }

    // Makes a mood playlist; gives what is wrong with the form, or the empty text when made.
    Q_INVOKABLE QString create(const QString& emoji, const QString& name);
    Q_INVOKABLE void open(qint64 playlist);
    // Plays the opened playlist from a random track; its tracks join the queue, shuffled.
    Q_INVOKABLE void shufflePlay();
    Q_INVOKABLE void playEntry(int row);
    Q_INVOKABLE void add(qint64 playlist, const QVariant& track);
    Q_INVOKABLE void removeEntry(int row);
    Q_INVOKABLE void moveEntry(int from, int to);
    Q_INVOKABLE void rename(qint64 playlist, const QString& name);
    Q_INVOKABLE void remove(qint64 playlist);

Q_SIGNALS:
    void openedChanged();

private:
    // Reads the playlists, and the opened one's tracks, from the store again.
    void refresh();
    // False, with a notice, when the change failed.
    bool done(const Outcome<void>& change);

    PlaylistStore* m_store;
    ZeltoPlayerCubit& m_player;
    ZeltoSnackbar& m_snackbar;
    PlaylistListModel* m_playlists;
    TrackListModel* m_openedTracks;
    PlaylistSummary m_opened;
    // Each shown row's place among the stored entries.
    QList<int> m_openedPositions;
};
