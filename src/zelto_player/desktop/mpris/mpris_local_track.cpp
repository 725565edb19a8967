#include "mpris_local_track.h"

#include "platform/audio_tags/audio_tags.h"

#include <QFileInfo>
#include <QUrl>

#include <chrono>

Outcome<ZeltoMusicMetaDataModel> MprisLocalTrack::fromUri(const QString& uri,
                                                          const CoverAddress& coverAddress) {
    const QUrl address(uri);
    if (!address.isLocalFile())
        return platformError(QStringLiteral("Only local files (file: addresses) can be opened."));
    const QString path = address.toLocalFile();
    const Outcome<AudioTags> tags = readAudioTags(path);
    if (!tags)
        return platformError(QStringLiteral("The file is not audio the player can open: ") +
                             tags.error().message);
    const QFileInfo file(path);
    return ZeltoMusicMetaDataModel{tags->title.isEmpty() ? file.completeBaseName() : tags->title,
                                   tags->artist,
                                   file.size(),
                                   u'.' + file.suffix().toLower(),
                                   ZeltoMusicSource::local,
                                   std::chrono::milliseconds(tags->durationMs),
                                   path,
                                   coverAddress ? coverAddress(path) : QString(),
                                   0};
}
