/*
 * A play queue that appends each handed track not already in it and logs every list passed to
 * createPlaylist; reordering calls succeed and change nothing.
 */
#pragma once

#include "zelto_player/core/audio_player/queue/zelto_playlist.h"

// A play queue that records what it was handed.
class FakeZeltoPlaylist : public ZeltoPlaylist {
public:
    const ZeltoTrackList& getPlaylist() const override { return queue; }
    const ZeltoTrackList& createPlaylist(const ZeltoTrackList& tracks) override {
        created << tracks;
        // Duplicates are found by equality, so handing the same list twice leaves queue unchanged
        // while created still grows.
        for (const ZeltoMusicMetaDataModel& track : tracks)
            if (!queue.contains(track))
                queue << track;
        return queue;
    }
    Outcome<void> reArrangePlaylist(qsizetype, qsizetype) override { return {}; }
    Outcome<void> moveTrack(qsizetype, qsizetype) override { return {}; }

    ZeltoTrackList queue;
    QList<ZeltoTrackList> created;
};
