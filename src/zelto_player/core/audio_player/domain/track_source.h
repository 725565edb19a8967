#pragma once

#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"

#include "common/media_request.h"
#include "common/platform_error.h"

#include <QCoroTask>

#include <functional>

// What the engine opens for a track, and the record to announce once it plays.
struct ResolvedTrack {
    MediaRequest media;
    ZeltoMusicMetaDataModel announced;
    // The source does not know the length: the player announces the engine's once it opened.
    bool lengthFromEngine = false;
    // Told the engine's length, when the source asked for it, so the source can keep it.
    std::function<void(ZeltoMusicMetaDataModel::Duration)> onEngineLength;
};

// One source of tracks (local files, YouTube, Drive...): turns a track of that source into
// something the engine plays. Each source registers one with the player; the player knows
// no source by name.
class TrackSource {
public:
    virtual ~TrackSource() = default;

    virtual ZeltoMusicSource source() const = 0;
    virtual QCoro::Task<Outcome<ResolvedTrack>> resolve(ZeltoMusicMetaDataModel track) = 0;
};
