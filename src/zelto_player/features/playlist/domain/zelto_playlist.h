#pragma once

#include "common/platform_error.h"
#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"

#include <QList>

using ZeltoTrackList = QList<ZeltoMusicMetaDataModel>;

// The one play queue. getPlaylist hands out the list itself, so holders see later changes.
class ZeltoPlaylist {
public:
    virtual ~ZeltoPlaylist() = default;

    virtual const ZeltoTrackList& getPlaylist() const = 0;
    // Appends the tracks not held yet, reshuffles the whole queue and returns it.
    virtual const ZeltoTrackList& createPlaylist(const ZeltoTrackList& tracks) = 0;
    // Swaps two entries; a position outside the queue is refused before anything changes.
    virtual Outcome<void> reArrangePlaylist(qsizetype a, qsizetype b) = 0;
    // Moves one entry to another place (the up-next drag).
    virtual Outcome<void> moveTrack(qsizetype from, qsizetype to) = 0;
};
