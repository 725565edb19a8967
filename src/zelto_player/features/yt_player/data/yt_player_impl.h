#pragma once

#include "yt_player.h"

#include "platform/youtube/youtube_client.h"

// YTPlayer over the YouTube client. Keeps nothing between calls.
class YTPlayerImpl : public YTPlayer {
public:
    // The prefixes of the addresses built into track records: watch page + id, and
    // thumbnail host + id + "/hqdefault.jpg".
    explicit YTPlayerImpl(YouTubeClient& client,
                          QString watchPrefix = QStringLiteral("https://www.youtube.com/watch?v="),
                          QString thumbnailPrefix = QStringLiteral("https://i.ytimg.com/vi/"));

    QCoro::Task<Result<QList<ZeltoMusicMetaDataModel>, Failures>> search(QString query) override;
    QCoro::Task<Result<QString, Failures>> getStreamableLink(QString watchUrl) override;
    QCoro::Task<Result<MediaRequest, Failures>> getStreamRequest(QString watchUrl) override;
    QCoro::Task<Result<ZeltoMusicMetaDataModel, Failures>> getVideo(QString watchUrl) override;
    QCoro::Task<Result<QString, Failures>> getLyrics(QString watchUrl) override;
    QCoro::Task<Result<YTAudioDownload, Failures>> downloadMp3(QString watchUrl) override;

private:
    QList<ZeltoMusicMetaDataModel>
    _createVideoList(const QList<YouTubeSearchResult>& results) const;
    // The stream facility of the client (manifests and bytes).
    YouTubeClient& _client() const { return m_client; }
    QCoro::Task<Outcome<YouTubeAudioStream>> bestAudioStream(QString watchUrl);

    YouTubeClient& m_client;
    QString m_watchPrefix;
    QString m_thumbnailPrefix;
};
