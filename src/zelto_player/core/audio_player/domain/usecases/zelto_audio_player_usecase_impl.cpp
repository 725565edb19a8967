/*
 * Drives one AudioEngine for the views. Each play looks up the TrackSource registered for the
 * track's source, awaits its resolution, hands the media to the engine, awaits the length and only
 * then announces the track. A counter of play requests lets a slow resolution or load notice that
 * a later play has begun, and give up instead of starting or announcing an older track. Engine
 * events are filtered by player id and turned into position, completion and failure signals, and
 * failures name the track last handed to the engine.
 */
#include "zelto_audio_player_usecase_impl.h"

#include "common/logging.h"

namespace {

// The reason, when there is one, follows as its own sentence.
QString playFailureMessage(const ZeltoMusicMetaDataModel& track, const QString& reason) {
    QString message = QStringLiteral("unable to play music: ") % track.title();
    // An empty reason adds nothing, so the message ends at the track's title.
    if (!reason.isEmpty())
        message += QStringLiteral(". ") % reason;
    return message;
}

std::unexpected<Failures> playFailure(const ZeltoMusicMetaDataModel& track,
                                      const QString& reason = {}) {
    return std::unexpected(Failures{AudioPlayFailure{playFailureMessage(track, reason)}});
}

} // namespace

ZeltoAudioPlayerUsecaseImpl::ZeltoAudioPlayerUsecaseImpl(AudioEngine& engine, QObject* parent)
    : ZeltoAudioPlayerUsecase(parent)
    , m_engine(engine) {
    // The position is stored before it is published, so positionMs() agrees with the value just
    // signalled.
    connect(&m_engine, &AudioEngine::positionChanged, this, [this](qint64 positionMs) {
        m_positionMs = positionMs;
        publishPosition(positionMs);
    });
    // Ends and failures reported for any other player id are ignored.
    connect(&m_engine, &AudioEngine::trackCompleted, this, [this](const QString& playerId) {
        if (playerId == m_engine.playerId())
            Q_EMIT onPlayerComplete();
    });
    connect(&m_engine, &AudioEngine::trackFailed, this,
            [this](const QString& playerId, AudioEngineFault fault, const QString& reason) {
                if (playerId == m_engine.playerId())
                    reportFailure(fault, reason);
            });
}

void ZeltoAudioPlayerUsecaseImpl::reportFailure(AudioEngineFault fault, const QString& reason) {
    // Nothing is reported before a track has reached the engine.
    if (!m_handedOver)
        return;
    // An output fault is flagged so the holder stops moving on to other tracks, which would fail
    // in the same way.
    if (fault == AudioEngineFault::output)
        Q_EMIT playbackFailed(*m_handedOver,
                              QStringLiteral("no sound output could be opened: ") % reason, true);
    else
        Q_EMIT playbackFailed(*m_handedOver, playFailureMessage(*m_handedOver, reason), false);
}

void ZeltoAudioPlayerUsecaseImpl::addSource(std::shared_ptr<TrackSource> source) {
    // A second source of the same kind replaces the first; a resolve already under way keeps its
    // own shared_ptr to the old one.
    const ZeltoMusicSource kind = source->source();
    m_sources[kind] = std::move(source);
}

void ZeltoAudioPlayerUsecaseImpl::setTrayTooltipSink(std::function<void(const QString&)> sink) {
    m_trayTooltipSink = std::move(sink);
}

QCoro::Task<ZeltoAudioPlayerUsecaseImpl::PlayResult>
ZeltoAudioPlayerUsecaseImpl::play(ZeltoMusicMetaDataModel track) {
    // The tooltip follows the request at once, even when the play then fails or is replaced.
    if (m_trayTooltipSink)
        m_trayTooltipSink(track.title());
    // Incremented before any await; every later superseded check compares against this number.
    const quint64 request = ++m_latestRequest;
    const auto source = m_sources.find(track.source());
    if (source == m_sources.end()) {
        qCWarning(lcPlayback) << "no source plays" << toString(track.source()) << "tracks";
        // No reason is attached here, so the message shown is only the title.
        co_return playFailure(track);
    }
    // Keeps the source alive while it resolves, whatever is registered meanwhile.
    const std::shared_ptr<TrackSource> resolver = source->second;
    const Outcome<ResolvedTrack> resolved = co_await resolver->resolve(track);
    if (!resolved) {
        qCInfo(lcPlayback) << "cannot play" << track.title() << resolved.error().message;
        co_return playFailure(track, resolved.error().message);
    }
    // Checked after the resolve: a later play may have started while this one waited, and this one
    // must not take the engine from it.
    if (superseded(request, track))
        co_return playFailure(track);
    if (const auto started = m_engine.play(resolved->media); !started) {
        qCWarning(lcPlayback) << started.error().message;
        // A refused start leaves the engine stopped, not still on the track before.
        m_engine.stop();
        co_return playFailure(track);
    }
    // Set before the length is awaited, so a failure the engine raises while loading is reported
    // against this track.
    m_handedOver = track;
    // Only a track that loaded is announced: one that failed to has said so (playbackFailed).
    const auto length = co_await m_engine.duration();
    // Checked again, because awaiting the length also lets other requests run.
    if (superseded(request, track))
        co_return playFailure(track);
    // A stopped engine after the load means nothing plays, so the call fails without announcing
    // anything.
    if (m_engine.state() == AudioEngineState::stopped)
        co_return playFailure(track);
    ZeltoMusicMetaDataModel announced = resolved->announced;
    if (resolved->lengthFromEngine) {
        using namespace std::chrono_literals;
        // An unknown engine length becomes 1 s in the announced record, while onEngineLength hears
        // only a real length.
        announced = announced.withDuration(length.value_or(1s));
        if (length && resolved->onEngineLength)
            resolved->onEngineLength(*length);
    }
    announce(announced);
    co_return AudioPlaySuccess{};
}

bool ZeltoAudioPlayerUsecaseImpl::superseded(quint64 request,
                                             const ZeltoMusicMetaDataModel& track) const {
    // True means the caller must return without touching the engine; the replaced track's title is
    // logged.
    if (request == m_latestRequest)
        return false;
    qCInfo(lcPlayback) << "a later play request replaced" << track.title();
    return true;
}

void ZeltoAudioPlayerUsecaseImpl::announce(const ZeltoMusicMetaDataModel& track) {
    // Stored before the signals go out, so a view that reads lastNowPlaying in response to
    // nowPlaying already sees this track.
    m_lastNowPlaying = track;
    Q_EMIT nowPlaying(track);
    Q_EMIT lastNowPlayingChanged();
}

QCoro::Task<void> ZeltoAudioPlayerUsecaseImpl::pause() {
    m_engine.pause();
    co_return;
}

QCoro::Task<void> ZeltoAudioPlayerUsecaseImpl::resume() {
    m_engine.resume();
    co_return;
}

QCoro::Task<void> ZeltoAudioPlayerUsecaseImpl::stop() {
    m_engine.stop();
    co_return;
}

// A source still loading cannot be sought yet: the seek waits for the load, and is dropped
// when another track was asked for meanwhile.
QCoro::Task<void> ZeltoAudioPlayerUsecaseImpl::seek(std::chrono::milliseconds position) {
    // The counter is read but not incremented: a seek never cancels a play, but a play started
    // during the wait cancels the seek.
    const quint64 request = m_latestRequest;
    co_await m_engine.duration();
    if (request == m_latestRequest)
        m_engine.seek(position);
}

void ZeltoAudioPlayerUsecaseImpl::showCuedPosition(qint64 positionMs) {
    // Moves the shown position without touching the engine.
    m_positionMs = positionMs;
    publishPosition(positionMs);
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
    // A disposed engine has no matching player state, so it reports unknown.
    case AudioEngineState::disposed:
        break;
    }
    return ZeltoPlayerState::unknown;
}

QVariant ZeltoAudioPlayerUsecaseImpl::lastNowPlaying() const {
    // An empty QVariant until the first track has been announced.
    return m_lastNowPlaying ? QVariant::fromValue(*m_lastNowPlaying) : QVariant();
}
