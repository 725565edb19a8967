#pragma once

#include "zelto_audio_player_usecase.h"

#include "platform/audio_engine/audio_engine.h"
#include "zelto_player/core/audio_player/domain/track_source.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class ZeltoAudioPlayerUsecaseImpl : public ZeltoAudioPlayerUsecase {
    Q_OBJECT

public:
    explicit ZeltoAudioPlayerUsecaseImpl(AudioEngine& engine, QObject* parent = nullptr);

    // Plays the tracks of the source's kind from now on, in place of an earlier one of that kind.
    void addSource(std::shared_ptr<TrackSource> source);

    // Receives the title of every track asked for (the tray tooltip).
    void setTrayTooltipSink(std::function<void(const QString&)> sink);

    QCoro::Task<Result<AudioPlaySuccess, Failures>> play(ZeltoMusicMetaDataModel track) override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> resume() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> seek(std::chrono::milliseconds position) override;
    ZeltoPlayerState playerState() const override;
    qint64 positionMs() const override { return m_positionMs; }
    void showCuedPosition(qint64 positionMs) override;
    QVariant lastNowPlaying() const override;

private:
    using PlayResult = Result<AudioPlaySuccess, Failures>;

    bool superseded(quint64 request, const ZeltoMusicMetaDataModel& track) const;
    void reportFailure(AudioEngineFault fault, const QString& reason);
    void announce(const ZeltoMusicMetaDataModel& track);

    AudioEngine& m_engine;
    std::unordered_map<ZeltoMusicSource, std::shared_ptr<TrackSource>> m_sources;
    std::function<void(const QString&)> m_trayTooltipSink;
    // Play requests that wait (link lookup, authorization) give way to any later request.
    quint64 m_latestRequest = 0;
    qint64 m_positionMs = 0;
    std::optional<ZeltoMusicMetaDataModel> m_lastNowPlaying;
    // The track the engine was last given: the one its failures are about.
    std::optional<ZeltoMusicMetaDataModel> m_handedOver;
};
