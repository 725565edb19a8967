#pragma once

#include "common/platform_error.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <utility>

// What the YouTube client hands back: plain values, no client state behind them.

// A video's thumbnails; the id is the video's own.
struct YouTubeThumbnailSet {
    QString videoId;
    QList<QUrl> urls;
    bool operator==(const YouTubeThumbnailSet&) const = default;
};

// One video result of a search page.
struct YouTubeSearchResult {
    QString id;
    QString title;
    QString author;
    std::optional<std::chrono::microseconds> duration; // absent for live videos and some others
    YouTubeThumbnailSet thumbnails;
    bool isLive = false;
    bool operator==(const YouTubeSearchResult&) const = default;
};

// Request headers a stream must be fetched with, as name and value.
using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// An audio-only stream of a video.
struct YouTubeAudioStream {
    QUrl url;
    qint64 sizeBytes = 0; // 0 when the service does not say
    double bitrate = 0;   // kbit/s
    // Higher for the video's own audio language than for a dubbed or described track (yt-dlp's
    // "language_preference": 10 original, 5 default, -1 other, -10 described).
    int languagePreference = -1;
    // Sent with every request for the stream's bytes; the service refuses them without.
    HttpHeaders headers;
    // Before this time the address answers 403 (the end of an advertisement's wait).
    std::optional<QDateTime> availableAt;
    // The container as yt-dlp names it by its file extension ("ext"): "webm" for Opus, "m4a"
    // for AAC. Empty when it names none.
    QString container;
    bool operator==(const YouTubeAudioStream&) const = default;
};

// A closed-caption track of a video, manual or generated.
struct YouTubeCaptionTrack {
    QString code; // language code, e.g. "en" or "en-GB"
    QString name; // language name, e.g. "English"
    bool generated = false;
    QString format; // the format it was read in: "json3", "srv3" or "vtt"
    bool operator==(const YouTubeCaptionTrack&) const = default;
};

// One caption with visible text.
struct YouTubeCaption {
    QString text;
    std::chrono::milliseconds start{0};
    std::chrono::milliseconds duration{0};
    bool operator==(const YouTubeCaption&) const = default;
};

// A caption track with its captions in track order.
struct YouTubeCaptionText {
    YouTubeCaptionTrack track;
    QList<YouTubeCaption> captions;
    bool operator==(const YouTubeCaptionText&) const = default;
};

// The stream in the video's own language with the highest bitrate (a dubbed track never wins
// on bitrate alone); an error for an empty list.
[[nodiscard]] Outcome<YouTubeAudioStream> bestAudioStream(const QList<YouTubeAudioStream>& streams);
