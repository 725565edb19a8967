#pragma once

#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"
#include "zelto_player/core/error/failures.h"

#include <QCoroTask>

// Timed lyrics of the tracks of one source: "[MM:SS.CC]words" lines joined by "\n". A source
// that has lyrics registers one with the side panel.
class LyricsSource {
public:
    virtual ~LyricsSource() = default;

    virtual ZeltoMusicSource source() const = 0;
    virtual QCoro::Task<Result<QString, Failures>> lyricsFor(ZeltoMusicMetaDataModel track) = 0;
};
