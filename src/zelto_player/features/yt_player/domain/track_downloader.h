#pragma once

#include "download_progress.h"

#include "common/platform_error.h"
#include "platform/transcode/mp3_transcoder.h"
#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"
#include "zelto_player/features/yt_player/data/thumbnail_fetcher.h"
#include "zelto_player/features/yt_player/data/yt_player.h"

#include <QCoroTask>
#include <QDir>
#include <QString>

// Saves the audio of one track into a folder: converted to an MP3 with the track's title,
// artist and cover, or as the stream's own file. The file takes its name (from the title) only
// once it is whole, and never replaces a file: a name in use gets " (2)".
class TrackDownloader {
public:
    static constexpr qint64 kMaxSourceBytes = 512LL * 1024 * 1024;

    // The source of a conversion waits in a private file in scratchFolder, removed afterwards.
    TrackDownloader(Mp3Transcoder& transcoder, ThumbnailFetcher& thumbnails,
                    QString scratchFolder = QDir::tempPath(),
                    qint64 maxSourceBytes = kMaxSourceBytes);

    // The path of the file written.
    QCoro::Task<Outcome<QString>> saveAsMp3(YTAudioDownload source, ZeltoMusicMetaDataModel track,
                                            QString folder, DownloadControl control);
    // Under the extension of the stream's container (".webm", ".m4a").
    QCoro::Task<Outcome<QString>> saveOriginal(YTAudioDownload source, QString title,
                                               QString folder, DownloadControl control);

private:
    Mp3Transcoder& m_transcoder;
    ThumbnailFetcher& m_thumbnails;
    QString m_scratchFolder;
    qint64 m_maxSourceBytes;
};
