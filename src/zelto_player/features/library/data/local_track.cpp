#include "local_track.h"

#include "cover_art.h"

#include "platform/audio_tags/audio_tags.h"

#include <QFileInfo>

ZeltoMusicMetaDataModel localTrackFor(const QString& path, const QString& defaultAlbumArtUrl) {
    const QFileInfo file(path);
    const AudioTags tags = readAudioTags(path).value_or(AudioTags{});
    const bool hasCover = tags.hasCover || folderHasCover(file.absolutePath());
    return {tags.title.isEmpty() ? file.completeBaseName() : tags.title,
            tags.artist,
            file.size(),
            u'.' + file.suffix().toLower(),
            ZeltoMusicSource::local,
            std::chrono::milliseconds(tags.durationMs),
            file.absoluteFilePath(),
            hasCover ? coverAddressFor(file.absoluteFilePath()) : defaultAlbumArtUrl,
            0};
}
