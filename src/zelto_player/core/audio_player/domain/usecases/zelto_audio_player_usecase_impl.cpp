#include "zelto_audio_player_usecase_impl.h"

#include "common/logging.h"

using namespace std::chrono_literals;

namespace {

std::unexpected<Failures> playFailure(const ZeltoMusicMetaDataModel& track) {
    return std::unexpected(
        Failures{AudioPlayFailure{QStringLiteral("unable to play music: ") % track.title()}});
}

QUrl localSource(const QString& playableUrl) {
    const QUrl url(playableUrl);
    return url.isLocalFile() ? url : QUrl::fromLocalFile(playableUrl);
}

} // namespace

ZeltoAudioPlayerUsecaseImpl::ZeltoAudioPlayerUsecaseImpl(AudioEngine& engine,
                                                         YTPlayerUseCase& youtube,
                                                         QString defaultAlbumArtUrl,
                                                         AuthorizedMediaSource* driveMedia,
                                                         QObject* parent)
    : ZeltoAudioPlayerUsecase(parent)
    , m_engine(engine)
    , m_youtube(youtube)
    , m_defaultAlbumArtUrl(std::move(defaultAlbumArtUrl))
    , m_driveMedia(driveMedia) {
    connect(&m_engine, &AudioEngine::positionChanged, this, [this](qint64 positionMs) {
        m_positionMs = positionMs;
        publishPosition(positionMs);
    });
    connect(&m_engine, &AudioEngine::trackCompleted, this, [this](const QString& playerId) {
        if (playerId == m_engine.playerId())
            Q_EMIT onPlayerComplete();
    });
}

void ZeltoAudioPlayerUsecaseImpl::setTrayTooltipSink(std::function<void(const QString&)> sink) {
    m_trayTooltipSink = std::move(sink);
}

QCoro::Task<ZeltoAudioPlayerUsecaseImpl::PlayResult>
ZeltoAudioPlayerUsecaseImpl::play(ZeltoMusicMetaDataModel track) {
    if (m_trayTooltipSink)
        m_trayTooltipSink(track.title());
    const quint64 request = ++m_latestRequest;
    PlayResult result = playFailure(track);
    if (track.source() == ZeltoMusicSource::local)
        result = start(MediaRequest{localSource(track.playableUrl()), {}}, track);
    else if (track.source() == ZeltoMusicSource::youtube)
        result = co_await playYoutube(track, request);
    else
        result = co_await playGDrive(track, request);
    co_return result;
}

QCoro::Task<ZeltoAudioPlayerUsecaseImpl::PlayResult>
ZeltoAudioPlayerUsecaseImpl::playYoutube(ZeltoMusicMetaDataModel track, quint64 request) {
    const auto link = co_await m_youtube.getStreamableLink(track.playableUrl());
    if (!link) {
        qCInfo(lcPlayback) << "no stream link for" << track.title();
        co_return playFailure(track);
    }
    if (superseded(request, track))
        co_return playFailure(track);
    co_return start(MediaRequest{QUrl(*link), {}}, track);
}

QCoro::Task<ZeltoAudioPlayerUsecaseImpl::PlayResult>
ZeltoAudioPlayerUsecaseImpl::playGDrive(ZeltoMusicMetaDataModel track, quint64 request) {
    MediaRequest media{QUrl(track.playableUrl()), {}};
    if (m_driveMedia) {
        auto authorized = co_await m_driveMedia->mediaRequestFor(track.playableUrl());
        if (!authorized) {
            qCWarning(lcPlayback) << "Drive source not authorized:" << authorized.error().message;
            co_return playFailure(track);
        }
        if (superseded(request, track))
            co_return playFailure(track);
        media = std::move(*authorized);
    }
    if (const auto started = m_engine.play(media); !started) {
        qCWarning(lcPlayback) << started.error().message;
        co_return playFailure(track);
    }
    const auto length = co_await m_engine.duration();
    if (superseded(request, track))
        co_return playFailure(track);
    announce(ZeltoMusicMetaDataModel(track.title(), QStringLiteral("unknown"), 0,
                                     QStringLiteral(".mp3"), track.source(), length.value_or(1s),
                                     track.playableUrl(), m_defaultAlbumArtUrl, 0));
    co_return AudioPlaySuccess{};
}

ZeltoAudioPlayerUsecaseImpl::PlayResult
ZeltoAudioPlayerUsecaseImpl::start(const MediaRequest& media,
                                   const ZeltoMusicMetaDataModel& track) {
    if (const auto started = m_engine.play(media); !started) {
        qCWarning(lcPlayback) << started.error().message;
        m_engine.stop();
        return playFailure(track);
    }
    announce(track);
    return AudioPlaySuccess{};
}

bool ZeltoAudioPlayerUsecaseImpl::superseded(quint64 request,
                                             const ZeltoMusicMetaDataModel& track) const {
    if (request == m_latestRequest)
        return false;
    qCInfo(lcPlayback) << "a later play request replaced" << track.title();
    return true;
}

void ZeltoAudioPlayerUsecaseImpl::announce(const ZeltoMusicMetaDataModel& track) {
    m_lastNowPlaying = track;
    Q_EMIT nowPlaying(track);
    Q_EMIT lastNowPlayingChanged();
}

QCoro::Task<void> ZeltoAudioPlayerUsecaseImpl::pause() {
    co_await m_engine.pause();
}

QCoro::Task<void> ZeltoAudioPlayerUsecaseImpl::resume() {
    co_await m_engine.resume();
}

QCoro::Task<void> ZeltoAudioPlayerUsecaseImpl::stop() {
    co_await m_engine.stop();
}

QCoro::Task<void> ZeltoAudioPlayerUsecaseImpl::seek(std::chrono::milliseconds position) {
    co_await m_engine.seek(position);
}

ZeltoPlayerState ZeltoAudioPlayerUsecaseImpl::playerState() const {
    switch (m_engine.state()) {
    case AudioEngineState::stopped:
        return ZeltoPlayerState::stopped;
    case AudioEngineState::playing:
        return ZeltoPlayerState::playing;
    case AudioEngineState::paused:
        return ZeltoPlayerState::paused;
    case AudioEngineState::completed:
        return ZeltoPlayerState::completed;
    case AudioEngineState::disposed:
        break;
    }
    return ZeltoPlayerState::unknown;
}

QVariant ZeltoAudioPlayerUsecaseImpl::lastNowPlaying() const {
    return m_lastNowPlaying ? QVariant::fromValue(*m_lastNowPlaying) : QVariant();
}
