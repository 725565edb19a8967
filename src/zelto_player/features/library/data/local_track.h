#pragma once

#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"

#include <QString>

// The track record of a music file that need not be in the library: its tags, titled after
// the file when it has none, with its cover (embedded or beside it) or the default one.
ZeltoMusicMetaDataModel localTrackFor(const QString& path, const QString& defaultAlbumArtUrl);
