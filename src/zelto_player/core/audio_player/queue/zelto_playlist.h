#pragma once

#include "zelto_player/core/audio_player/data/models/track_list_model.h"

#include "common/platform_error.h"

// The one play queue. getPlaylist hands out the list itself, so holders see later changes.
class ZeltoPlaylist {
public:
    virtual ~ZeltoPlaylist() = default;

    virtual const ZeltoTrackList& getPlaylist() const = 0;
    // Appends the tracks not held yet, reshuffles the whole queue (while it is kept shuffled)
    // and returns it.
    virtual const ZeltoTrackList& createPlaylist(const ZeltoTrackList& tracks) = 0;
    // Swaps two entries; a position outside the queue is refused before anything changes.
    [[nodiscard]] virtual Outcome<void> reArrangePlaylist(qsizetype a, qsizetype b) = 0;
    // Moves one entry to another place (the up-next drag).
    [[nodiscard]] virtual Outcome<void> moveTrack(qsizetype from, qsizetype to) = 0;
};
