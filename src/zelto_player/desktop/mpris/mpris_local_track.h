#pragma once

#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"

#include "common/platform_error.h"

#include <QString>

#include <functional>

// The track record of an audio file named by a file: address, from its tags.
class MprisLocalTrack {
public:
    // The cover address of a local file for the views (a default picture when it has none).
    using CoverAddress = std::function<QString(const QString& path)>;

    // Fails, in one sentence, for an address that is not a local file or a file that is not audio.
    [[nodiscard]] static Outcome<ZeltoMusicMetaDataModel> fromUri(const QString& uri,
                                                                  const CoverAddress& coverAddress);
};
