#pragma once

#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"

#include <QVariant>

#include <optional>

// The track a view handed over, or nothing when the value holds no track record.
std::optional<ZeltoMusicMetaDataModel> trackFromVariant(const QVariant& value);
