#pragma once

#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"

#include <QString>

#include <optional>

// A track as the library's tables keep it: its source, the reference that names it within that
// source (a file location, a video address, a Drive file) and its whole record as text.
struct StoredTrack {
    QString source;
    QString reference;
    QString record;
};

StoredTrack storedTrack(const ZeltoMusicMetaDataModel& track);
// Nothing when the text is not a record this program reads.
std::optional<ZeltoMusicMetaDataModel> trackFromRecord(const QString& record);
