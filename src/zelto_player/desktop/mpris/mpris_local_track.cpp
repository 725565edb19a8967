/*
 * Builds a playable track from a file: address by reading the file's tags. A non-local address or
 * unreadable tags fail with a message a user can read, and the cover address comes from the
 * optional callback.
 */
#include "mpris_local_track.h"

#include "platform/audio_tags/audio_tags.h"
#include "zelto_player/core/audio_player/data/models/audio_file_track.h"

#include <QUrl>

Outcome<ZeltoMusicMetaDataModel> MprisLocalTrack::fromUri(const QString& uri,
                                                          const CoverAddress& coverAddress) {
    const QUrl address(uri);
    if (!address.isLocalFile())
        return platformError(QStringLiteral(
            "The address is neither a music file on this computer nor a video the player opens."));
    const QString path = address.toLocalFile();
    const Outcome<AudioTags> tags = readAudioTags(path);
    if (!tags)
        return platformError(QStringLiteral("The file is not audio the player can open: ") +
                             tags.error().message);
    // Without a callback, the cover address is left empty.
    return audioFileTrack(path, *tags, coverAddress ? coverAddress(path) : QString());
}
