#pragma once

#include "common/media_request.h"
#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"
#include "zelto_player/core/error/failures.h"
#include "zelto_player/features/yt_player/domain/download_progress.h"

#include <QCoroTask>
#include <QList>

// The YouTube service: search filtered by length, stream links, lyrics, MP3 download.
class YTPlayerUseCase {
public:
    virtual ~YTPlayerUseCase() = default;

    virtual QCoro::Task<Result<QList<ZeltoMusicMetaDataModel>, Failures>> search(QString query) = 0;
    // The direct address of the video's best audio-only stream.
    virtual QCoro::Task<Result<QString, Failures>> getStreamableLink(QString watchUrl) = 0;
    // Lyric text: "[MM:SS.CC]words" lines joined by "\n".
    // The stream as the audio engine opens it: address and request headers.
    virtual QCoro::Task<Result<MediaRequest, Failures>> getStreamRequest(QString watchUrl) = 0;
    // The track record of the video at a watch address.
    virtual QCoro::Task<Result<ZeltoMusicMetaDataModel, Failures>> getVideo(QString watchUrl) = 0;
    virtual QCoro::Task<Result<QString, Failures>> getLyrics(QString watchUrl) = 0;
    // Saves the track's audio into the downloads folder as an MP3, or as the stream's own file
    // when the settings keep the original audio. Progress and calling off go through `control`.
    virtual QCoro::Task<Result<bool, YTFailures>> downloadMp3(ZeltoMusicMetaDataModel track,
                                                              DownloadControl control) = 0;
};
