#pragma once

#include "common/media_request.h"
#include "platform/youtube/youtube_byte_stream.h"
#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"
#include "zelto_player/core/error/failures.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

// The audio bytes handed over by downloadMp3, unread, with what is known of them. (A plain
// holder: a bare smart pointer inside std::expected inside a QCoro task trips g++ 12.)
struct YTAudioDownload {
    std::unique_ptr<YouTubeByteStream> stream;
    QString container; // the stream's file extension as yt-dlp names it: "webm", "m4a"
    qint64 sizeBytes = 0;
};

// The YouTube gateway: the only code that talks to the YouTube client. Videos are named by
// their watch-page address (a track's playableUrl).
class YTPlayer {
public:
    virtual ~YTPlayer() = default;

    virtual QCoro::Task<Result<QList<ZeltoMusicMetaDataModel>, Failures>> search(QString query) = 0;
    // The track record of the video at a watch address, as a search would list it.
    virtual QCoro::Task<Result<ZeltoMusicMetaDataModel, Failures>> getVideo(QString watchUrl) = 0;
    // The direct address of the audio-only stream with the highest bitrate.
    virtual QCoro::Task<Result<QString, Failures>> getStreamableLink(QString watchUrl) = 0;
    // The best audio-only stream as the audio engine opens it: its address with the request
    // headers it must be fetched with, once the address is available (a stream announced for
    // a moment later is waited for).
    virtual QCoro::Task<Result<MediaRequest, Failures>> getStreamRequest(QString watchUrl) = 0;
    // English hand-made captions as "[MM:SS.CC]text" lines joined by "\n".
    virtual QCoro::Task<Result<QString, Failures>> getLyrics(QString watchUrl) = 0;
    // The unread bytes of the best audio-only stream.
    virtual QCoro::Task<Result<YTAudioDownload, Failures>> downloadMp3(QString watchUrl) = 0;
};
