/*
 * Builds the record of a local audio track from its file path, its tags and an album art address.
 */
#include "audio_file_track.h"

#include <QFileInfo>

ZeltoMusicMetaDataModel audioFileTrack(const QString& path, const AudioTags& tags,
                                       const QString& albumArtUrl) {
    const QFileInfo file(path);
    return {tags.title.isEmpty() ? file.completeBaseName() : tags.title,
            tags.artist,
            file.size(),
            u'.' + file.suffix().toLower(),
            ZeltoMusicSource::local,
            std::chrono::milliseconds(tags.durationMs),
            file.absoluteFilePath(),
            albumArtUrl,
            0};
}
