/*
 * Builds a track record for a music file from its tags, empty when they cannot be read. It uses a
 * cover address when the file or its folder has a cover, else the default.
 */
#include "local_track.h"

#include "cover_art.h"

#include "zelto_player/core/audio_player/data/models/audio_file_track.h"

#include <QFileInfo>

ZeltoMusicMetaDataModel localTrackFor(const QString& path, const QString& defaultAlbumArtUrl) {
    const AudioTags tags = readAudioTags(path).value_or(AudioTags{});
    const bool hasCover = tags.hasCover || folderHasCover(QFileInfo(path).absolutePath());
    return audioFileTrack(path, tags,
                          hasCover ? coverAddressFor(QFileInfo(path).absoluteFilePath())
                                   : defaultAlbumArtUrl);
}
