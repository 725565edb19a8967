#pragma once

#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"

#include <QDBusObjectPath>
#include <QVariantMap>

// The media-control view of a track: its stable object path and its metadata map.
class MprisMetadata {
public:
    // The path clients name the track by; the same for the same source and address in any run.
    static QDBusObjectPath trackId(const ZeltoMusicMetaDataModel& track);
    // The path that stands for "no track".
    static QDBusObjectPath noTrack();

    // The track's metadata; `artUrl` is left out when empty. A local file's album is read from
    // its tags, as the track record has none.
    static QVariantMap of(const ZeltoMusicMetaDataModel& track, const QString& artUrl);
};
