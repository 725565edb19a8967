/*
 * Chooses the one audio stream to play from a video's list of audio streams.
 */
#include "youtube_records.h"

#include <algorithm>

Outcome<YouTubeAudioStream> bestAudioStream(const QList<YouTubeAudioStream>& streams) {
    if (streams.isEmpty())
        return platformError(QStringLiteral("The video has no audio-only stream."));
    // The pairs compare language preference first, so bitrate only breaks ties; among equal pairs
    // the first in the list wins.
    return *std::ranges::max_element(streams, {}, [](const YouTubeAudioStream& stream) {
        return std::pair(stream.languagePreference, stream.bitrate);
    });
}
