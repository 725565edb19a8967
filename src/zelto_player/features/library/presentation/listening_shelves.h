#pragma once

#include "zelto_player/core/audio_player/data/models/track_list_model.h"

#include <QObject>

class PlayHistory;

// The home page's carousels: the tracks played last, and those played most in the last 30
// days. Both are empty until something was listened to.
class ListeningShelves : public QObject {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* recent READ recent CONSTANT)
    Q_PROPERTY(QAbstractItemModel* mostPlayed READ mostPlayed CONSTANT)

public:
    static constexpr int shelfLength = 10;

    // history is null when the library database could not be opened.
    explicit ListeningShelves(PlayHistory* history, QObject* parent = nullptr);

    TrackListModel* recent() const { return m_recent; }
    TrackListModel* mostPlayed() const { return m_mostPlayed; }

    // Reads both carousels from the history again.
    void refresh();

private:
    PlayHistory* m_history;
    TrackListModel* m_recent;
    TrackListModel* m_mostPlayed;
};
