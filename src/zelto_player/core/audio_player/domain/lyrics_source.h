#pragma once

#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"
#include "zelto_player/core/error/failures.h"

#include <QCoroTask>

// Timed lyrics of a track: "[MM:SS.CC]words" lines joined by "\n".
class LyricsSource {
public:
    virtual ~LyricsSource() = default;
    virtual QCoro::Task<Result<QString, Failures>> lyricsFor(ZeltoMusicMetaDataModel track) = 0;
};
