#pragma once

#include "common/platform_error.h"
#include "zelto_player/core/audio_player/data/models/track_list_model.h"

#include <QList>
#include <QString>

class LibraryDatabase;

struct PlaylistSummary {
    qint64 id = 0;
    QString name;
    QString emoji;
    int count = 0;
    bool operator==(const PlaylistSummary&) const = default;
};

// A playlist's tracks in order, each with its place among the stored entries: an entry whose
// record cannot be read is left out, and the places of the others stay as stored.
struct PlaylistEntries {
    ZeltoTrackList tracks;
    QList<int> positions;
};

// The user's playlists and their ordered tracks, of any source, in the library database. Each
// change is one transaction: a failure leaves the playlist as it was.
class PlaylistStore {
public:
    explicit PlaylistStore(LibraryDatabase& database);

    // In the order they were made.
    [[nodiscard]] Outcome<QList<PlaylistSummary>> playlists() const;
    [[nodiscard]] Outcome<qint64> create(const QString& name, const QString& emoji);
    [[nodiscard]] Outcome<void> rename(qint64 playlist, const QString& name);
    [[nodiscard]] Outcome<void> remove(qint64 playlist);

    [[nodiscard]] Outcome<PlaylistEntries> entries(qint64 playlist) const;
    [[nodiscard]] Outcome<void> append(qint64 playlist, const ZeltoMusicMetaDataModel& track);
    // Positions count the stored entries, readable or not.
    [[nodiscard]] Outcome<void> removeAt(qint64 playlist, int position);
    // `to` is the place the entry ends at, counted after it was taken out.
    [[nodiscard]] Outcome<void> move(qint64 playlist, int from, int to);

private:
    [[nodiscard]] Outcome<int> entryCount(qint64 playlist) const;

    LibraryDatabase& m_database;
};
