#pragma once

#include "common/platform_error.h"
#include "zelto_player/core/audio_player/data/models/track_list_model.h"

#include <QDateTime>

class LibraryDatabase;

// What was played, when and for how long, in the library database. A track is the same track
// across plays when its source and reference are.
class PlayHistory {
public:
    explicit PlayHistory(LibraryDatabase& database);

    // A play that started at `started`; its id lets the listened time grow while it lasts.
    [[nodiscard]] Outcome<qint64> record(const ZeltoMusicMetaDataModel& track,
                                         const QDateTime& started, qint64 secondsListened);
    [[nodiscard]] Outcome<void> setSecondsListened(qint64 play, qint64 seconds);

    // The last `limit` distinct tracks, the most recent first.
    [[nodiscard]] Outcome<ZeltoTrackList> recent(int limit) const;
    // The `limit` tracks played most often since `since`; ties go to the more recent.
    [[nodiscard]] Outcome<ZeltoTrackList> mostPlayed(const QDateTime& since, int limit) const;

private:
    LibraryDatabase& m_database;
};
