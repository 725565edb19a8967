#pragma once

#include "youtube_byte_stream.h"
#include "youtube_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

// The YouTube client. A video is named by its watch-page address or its bare id; any other
// text is refused with an error.
class YouTubeClient {
public:
    virtual ~YouTubeClient() = default;

    // The video results of the first search page, in the service's order.
    virtual QCoro::Task<Outcome<QList<YouTubeSearchResult>>> search(QString query) = 0;
    // The video's audio-only streams.
    virtual QCoro::Task<Outcome<QList<YouTubeAudioStream>>> streamManifest(QString address) = 0;
    // The title, author, length and covers of the video at a watch address (or a bare id).
    virtual QCoro::Task<Outcome<YouTubeSearchResult>> videoDetails(QString address) = 0;
    // The video's English caption tracks that could be read (hand-made ones first), each with
    // its captions; captions without visible text are left out.
    virtual QCoro::Task<Outcome<QList<YouTubeCaptionText>>> englishCaptions(QString address) = 0;
    // The stream's bytes; nothing is fetched before the first next().
    virtual std::unique_ptr<YouTubeByteStream> streamBytes(YouTubeAudioStream stream) = 0;
};
