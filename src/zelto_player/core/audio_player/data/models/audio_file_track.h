#pragma once

#include "zelto_music_metadata_model.h"

#include "platform/audio_tags/audio_tags.h"

#include <QString>

// The track record of an audio file on this computer from its tags, titled after the file when
// its tags name no title.
ZeltoMusicMetaDataModel audioFileTrack(const QString& path, const AudioTags& tags,
                                       const QString& albumArtUrl);
