#pragma once

#include "zelto_audio_player_usecase.h"

#include "common/media_request.h"
#include "platform/audio_engine/audio_engine.h"
#include "zelto_player/features/yt_player/domain/usecases/yt_player_use_case.h"

#include <functional>
#include <optional>

class ZeltoAudioPlayerUsecaseImpl : public ZeltoAudioPlayerUsecase {
    Q_OBJECT

public:
    // driveMedia, when given, authorizes Drive addresses; without it they are played as they are.
    ZeltoAudioPlayerUsecaseImpl(AudioEngine& engine, YTPlayerUseCase& youtube,
                                QString defaultAlbumArtUrl,
                                AuthorizedMediaSource* driveMedia = nullptr,
                                QObject* parent = nullptr);

    // Receives the title of every track asked for (the tray tooltip).
    void setTrayTooltipSink(std::function<void(const QString&)> sink);

    QCoro::Task<Result<AudioPlaySuccess, Failures>> play(ZeltoMusicMetaDataModel track) override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> resume() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> seek(std::chrono::milliseconds position) override;
    ZeltoPlayerState playerState() const override;
    qint64 positionMs() const override { return m_positionMs; }
    QVariant lastNowPlaying() const override;

private:
    using PlayResult = Result<AudioPlaySuccess, Failures>;

    QCoro::Task<PlayResult> playYoutube(ZeltoMusicMetaDataModel track, quint64 request);
    QCoro::Task<PlayResult> playGDrive(ZeltoMusicMetaDataModel track, quint64 request);
    // Hands the source to the engine and announces the track; stops the engine if it refused.
    PlayResult start(const MediaRequest& media, const ZeltoMusicMetaDataModel& track);
    bool superseded(quint64 request, const ZeltoMusicMetaDataModel& track) const;
    void announce(const ZeltoMusicMetaDataModel& track);

    AudioEngine& m_engine;
    YTPlayerUseCase& m_youtube;
    QString m_defaultAlbumArtUrl;
    AuthorizedMediaSource* m_driveMedia;
    std::function<void(const QString&)> m_trayTooltipSink;
    // Play requests that wait (link lookup, authorization) give way to any later request.
    quint64 m_latestRequest = 0;
    qint64 m_positionMs = 0;
    std::optional<ZeltoMusicMetaDataModel> m_lastNowPlaying;
};
