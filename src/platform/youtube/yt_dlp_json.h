#pragma once

#include "youtube_records.h"

#include <QJsonObject>
#include <QList>

#include <optional>

// Reads the records out of yt-dlp's "-J" output (its info-dict field names).
namespace YtDlpJson {
// The video entries of a flat search playlist.
QList<YouTubeSearchResult> searchResults(const QJsonObject& playlist);
// The one video of a video's "-J" output; none without an id.
std::optional<YouTubeSearchResult> videoDetails(const QJsonObject& video);
// The formats with an audio codec and no video codec.
QList<YouTubeAudioStream> audioStreams(const QJsonObject& video);
// "subtitles" (manual) then "automatic_captions" (generated), one track per language that
// offers any format; their format is left empty.
QList<YouTubeCaptionTrack> captionTracks(const QJsonObject& video);
} // namespace YtDlpJson
