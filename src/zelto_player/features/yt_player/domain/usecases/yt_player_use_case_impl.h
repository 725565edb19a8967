#pragma once

#include "yt_player_use_case.h"

#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase.h"
#include "zelto_player/features/yt_player/data/yt_player.h"
#include "zelto_player/features/yt_player/domain/track_downloader.h"

// The YouTube service: keeps search results of at least one second and under eight minutes,
// passes links and lyrics through, and saves downloads into the settings' downloads folder.
class YTPlayerUseCaseImpl : public YTPlayerUseCase {
public:
    YTPlayerUseCaseImpl(YTPlayer& player, ZeltoMusicSettingsUsecase& settings,
                        TrackDownloader& downloader);

    QCoro::Task<Result<QList<ZeltoMusicMetaDataModel>, Failures>> search(QString query) override;
    QCoro::Task<Result<QString, Failures>> getStreamableLink(QString watchUrl) override;
    QCoro::Task<Result<MediaRequest, Failures>> getStreamRequest(QString watchUrl) override;
    QCoro::Task<Result<ZeltoMusicMetaDataModel, Failures>> getVideo(QString watchUrl) override;
    QCoro::Task<Result<QString, Failures>> getLyrics(QString watchUrl) override;
    QCoro::Task<Result<bool, YTFailures>> downloadMp3(ZeltoMusicMetaDataModel track,
                                                      DownloadControl control) override;

private:
    // Where downloads go, and whether they keep the stream's own file.
    struct DownloadSettings {
        QString folder;
        bool keepOriginalAudio = false;
    };
    QCoro::Task<Outcome<DownloadSettings>> downloadSettings();

    YTPlayer& m_player;
    ZeltoMusicSettingsUsecase& m_settings;
    TrackDownloader& m_downloader;
};
