#include "mpv_audio_engine.h"

#include "mpv_library.h"

#include "common/heap_footprint.h"
#include "common/logging.h"

#include <QCoroSignal>
#include <QUuid>

#include <mpv/client.h>

#include <cmath>
#include <vector>

namespace {

constexpr uint64_t timePosReply = 1;

bool isSafeHeaderText(const QByteArray& text) {
    return !text.contains('\r') && !text.contains('\n');
}

// libmpv's reasons for a failed source, in the words the user reads.
QString failureReason(const MpvLibrary& api, int error) {
    switch (error) {
    case MPV_ERROR_LOADING_FAILED:
        return QStringLiteral("the file or address could not be opened");
    case MPV_ERROR_UNKNOWN_FORMAT:
        return QStringLiteral("the file is not audio in a known format");
    case MPV_ERROR_NOTHING_TO_PLAY:
        return QStringLiteral("the file holds no audio");
    case MPV_ERROR_AO_INIT_FAILED:
        return QStringLiteral("no sound device or sound server answered");
    default:
        return QString::fromUtf8(api.errorString(error));
    }
}

} // namespace

MpvAudioEngine::MpvAudioEngine(QObject* parent)
    : MpvAudioEngine(Options{}, parent) {}

MpvAudioEngine::MpvAudioEngine(Options options, QObject* parent)
    : AudioEngine(parent)
    , m_options(options)
    , m_playerId(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    // A start frees many blocks on every thread, in the views as much as in the player (the
    // cover, its colours, the lyrics, the pages' bindings); left to the allocator they keep a
    // long session's footprint creeping up track after track.
    m_releaseAfterStart.setSingleShot(true);
    m_releaseAfterStart.setInterval(std::chrono::seconds(10));
    connect(&m_releaseAfterStart, &QTimer::timeout, this, [] { releaseFreedMemory(); });
}

bool MpvAudioEngine::start() {
    if (m_mpv)
        return true;
    m_api = MpvLibrary::load();
    if (!m_api)
        return false;
    m_mpv = m_api->create();
    if (!m_mpv) {
        qCWarning(lcPlayback) << "audio engine could not be created";
        return false;
    }
    const auto set = [this](const char* name, const char* value) {
        if (const int rc = m_api->setOptionString(m_mpv, name, value); rc < 0)
            qCWarning(lcPlayback) << "audio engine option" << name
                                  << "refused:" << m_api->errorString(rc);
    };
    set("config", "no");
    set("terminal", "no");
    // No built-in scripts: a player without a screen needs none, and their Lua runtime
    // corrupts the heap when several players live in one process.
    set("load-scripts", "no");
    set("osc", "no");
    set("load-stats-overlay", "no");
    set("load-osd-console", "no");
    set("load-auto-profiles", "no");
    // Sources are direct addresses; never let the player run an extractor on its own.
    set("ytdl", "no");
    set("idle", "yes");
    set("keep-open", "no");
    set("vid", "no");
    set("audio-display", "no");
    // A network track is otherwise read ahead whole (up to 150 MiB) and kept after playing.
    // A few minutes of compressed audio ahead rides out a stall; seeking further asks again.
    set("demuxer-max-bytes", "4MiB");
    set("demuxer-max-back-bytes", "1MiB");
    if (m_options.nullAudioOutput)
        set("ao", "null");
    else if (!m_options.audioOutput.isEmpty())
        set("ao", m_options.audioOutput.constData());
    if (const int rc = m_api->initialize(m_mpv); rc < 0) {
        qCWarning(lcPlayback) << "audio engine failed to start:" << m_api->errorString(rc);
        m_api->terminateDestroy(m_mpv);
        m_mpv = nullptr;
        return false;
    }
    m_api->observeProperty(m_mpv, timePosReply, "time-pos", MPV_FORMAT_DOUBLE);
    m_api->setWakeupCallback(
        m_mpv,
        [](void* context) {
            auto* engine = static_cast<MpvAudioEngine*>(context);
            QMetaObject::invokeMethod(
                engine, [engine] { engine->drainEvents(); }, Qt::QueuedConnection);
        },
        this);
    return true;
}

MpvAudioEngine::~MpvAudioEngine() {
    dispose();
}

void MpvAudioEngine::dispose() {
    if (m_state == AudioEngineState::disposed)
        return;
    if (m_mpv) {
        m_api->setWakeupCallback(m_mpv, nullptr, nullptr);
        m_api->terminateDestroy(m_mpv);
        m_mpv = nullptr;
    }
    m_entryId = -1;
    setState(AudioEngineState::disposed);
    settleLoad(std::nullopt);
}

Outcome<void> MpvAudioEngine::setHeaders(const MediaRequest& request) {
    QList<QByteArray> lines;
    for (const auto& [name, value] : request.headers) {
        if (name.isEmpty() || !isSafeHeaderText(name) || !isSafeHeaderText(value))
            return platformError(
                QStringLiteral("A request header for the audio source is malformed."));
        lines.push_back(name + ": " + value);
    }
    // Each property write waits for the player's core: skip it when nothing changes.
    if (lines == m_headerLines)
        return {};
    std::vector<mpv_node> items(size_t(lines.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].format = MPV_FORMAT_STRING;
        items[i].u.string = lines[qsizetype(i)].data();
    }
    mpv_node_list list{static_cast<int>(items.size()), items.data(), nullptr};
    mpv_node node;
    node.format = MPV_FORMAT_NODE_ARRAY;
    node.u.list = &list;
    // Replaced whenever they change, so headers meant for one source never reach another.
    if (const int rc = m_api->setProperty(m_mpv, "http-header-fields", MPV_FORMAT_NODE, &node);
        rc < 0)
        return platformError(QStringLiteral("The audio player refused the request headers: ") %
                             QString::fromUtf8(m_api->errorString(rc)));
    m_headerLines = std::move(lines);
    return {};
}

Outcome<void> MpvAudioEngine::play(const MediaRequest& request) {
    if (m_state == AudioEngineState::disposed)
        return platformError(QStringLiteral("The audio player has been released."));
    if (!start())
        return platformError(QStringLiteral("The audio player could not be started."));
    if (!request.url.isValid() || request.url.isEmpty())
        return platformError(QStringLiteral("The audio source address is not valid."));
    if (auto headers = setHeaders(request); !headers)
        return headers;

    const QByteArray target = request.url.isLocalFile()
                                  ? request.url.toLocalFile().toUtf8()
                                  : request.url.toString(QUrl::FullyEncoded).toUtf8();
    if (m_pauseSet) {
        m_api->setPropertyString(m_mpv, "pause", "no");
        m_pauseSet = false;
    }
    const char* args[] = {"loadfile", target.constData(), "replace", nullptr};
    mpv_node result;
    if (const int rc = m_api->commandRet(m_mpv, args, &result); rc < 0)
        return platformError(QStringLiteral("The audio player refused the source: ") %
                             QString::fromUtf8(m_api->errorString(rc)));
    int64_t entryId = -1;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            if (qstrcmp(result.u.list->keys[i], "playlist_entry_id") == 0 &&
                result.u.list->values[i].format == MPV_FORMAT_INT64)
                entryId = result.u.list->values[i].u.int64;
        }
    }
    m_api->freeNodeContents(&result);

    m_entryId = entryId;
    m_loadSettled = false;
    m_duration.reset();
    m_sinceLastPosition.invalidate();
    setState(AudioEngineState::playing);
    return {};
}

QCoro::Task<std::optional<std::chrono::microseconds>> MpvAudioEngine::duration() {
    const int64_t entry = m_entryId;
    if (!m_loadSettled)
        co_await qCoro(this, &MpvAudioEngine::loadSettled, m_options.loadTimeout);
    if (entry != m_entryId || !m_loadSettled)
        co_return std::nullopt;
    co_return m_duration;
}

void MpvAudioEngine::pause() {
    if (!m_mpv || m_state != AudioEngineState::playing)
        return;
    m_api->setPropertyString(m_mpv, "pause", "yes");
    m_pauseSet = true;
    setState(AudioEngineState::paused);
}

void MpvAudioEngine::resume() {
    if (!m_mpv || m_state != AudioEngineState::paused)
        return;
    m_api->setPropertyString(m_mpv, "pause", "no");
    m_pauseSet = false;
    setState(AudioEngineState::playing);
}

void MpvAudioEngine::stop() {
    if (!m_mpv)
        return;
    const char* args[] = {"stop", nullptr};
    m_api->command(m_mpv, args);
    m_entryId = -1;
    settleLoad(std::nullopt);
    setState(AudioEngineState::stopped);
}

void MpvAudioEngine::seek(std::chrono::milliseconds position) {
    if (!m_mpv || m_entryId < 0)
        return;
    const QByteArray seconds = QByteArray::number(double(position.count()) / 1000.0, 'f', 3);
    const char* args[] = {"seek", seconds.constData(), "absolute", nullptr};
    if (const int rc = m_api->command(m_mpv, args); rc < 0)
        qCWarning(lcPlayback) << "seek refused:" << m_api->errorString(rc);
    // The next position reports the new place at once.
    m_sinceLastPosition.invalidate();
    if (m_state == AudioEngineState::paused)
        m_pausedSeekTarget = position;
}

void MpvAudioEngine::drainEvents() {
    while (m_mpv) {
        const mpv_event* event = m_api->waitEvent(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void MpvAudioEngine::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_START_FILE:
        m_startedEntryId = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_FILE_LOADED:
        onFileLoaded();
        break;
    case MPV_EVENT_END_FILE:
        onEndFile(event);
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        if (event.reply_userdata == timePosReply && property->format == MPV_FORMAT_DOUBLE)
            onTimePos(*static_cast<const double*>(property->data));
        break;
    }
    default:
        break;
    }
}

void MpvAudioEngine::onFileLoaded() {
    if (m_startedEntryId != m_entryId || m_loadSettled)
        return;
    double seconds = 0;
    std::optional<std::chrono::microseconds> length;
    if (m_api->getProperty(m_mpv, "duration", MPV_FORMAT_DOUBLE, &seconds) >= 0 &&
        std::isfinite(seconds) && seconds > 0)
        length = std::chrono::microseconds(std::llround(seconds * 1e6));
    settleLoad(length);
    m_releaseAfterStart.start();
}

void MpvAudioEngine::onEndFile(const mpv_event& event) {
    const auto* end = static_cast<const mpv_event_end_file*>(event.data);
    // A closed track leaves its read-ahead cache and decoder buffers as freed blocks across the
    // player's threads; without this a long session's footprint creeps up track after track.
    releaseFreedMemory();
    // A replaced or stopped entry ends with a stale id or a stop reason: not an end of track.
    if (end->playlist_entry_id != m_entryId)
        return;
    switch (end->reason) {
    case MPV_END_FILE_REASON_EOF:
        settleLoad(m_duration);
        setState(AudioEngineState::completed);
        Q_EMIT trackCompleted(m_playerId);
        break;
    case MPV_END_FILE_REASON_ERROR: {
        qCWarning(lcPlayback) << "playback ended with an error:" << m_api->errorString(end->error);
        settleLoad(std::nullopt);
        setState(AudioEngineState::stopped);
        const AudioEngineFault fault = end->error == MPV_ERROR_AO_INIT_FAILED
                                           ? AudioEngineFault::output
                                           : AudioEngineFault::source;
        Q_EMIT trackFailed(m_playerId, fault, failureReason(*m_api, end->error));
        break;
    }
    default:
        break;
    }
}

// Paused, the position moves only by a seek, whose new place goes out once it is reached (a
// last report of the place where playing stopped is not news); playing, at most once an
// interval.
void MpvAudioEngine::onTimePos(double seconds) {
    const bool paused = m_state == AudioEngineState::paused;
    if ((m_state != AudioEngineState::playing && !paused) || !std::isfinite(seconds))
        return;
    if (paused) {
        constexpr double nearEnoughMs = 1000;
        if (!m_pausedSeekTarget ||
            std::abs(seconds * 1000.0 - double(m_pausedSeekTarget->count())) > nearEnoughMs)
            return;
        m_pausedSeekTarget.reset();
    } else if (m_sinceLastPosition.isValid() &&
               m_sinceLastPosition.elapsed() < m_options.positionInterval.count()) {
        return;
    }
    m_sinceLastPosition.start();
    Q_EMIT positionChanged(std::llround(seconds * 1000.0));
}

void MpvAudioEngine::settleLoad(std::optional<std::chrono::microseconds> length) {
    if (m_loadSettled)
        return;
    m_duration = length;
    m_loadSettled = true;
    Q_EMIT loadSettled();
}

void MpvAudioEngine::setState(AudioEngineState state) {
    if (m_state == state)
        return;
    m_state = state;
    if (state != AudioEngineState::paused)
        m_pausedSeekTarget.reset();
    Q_EMIT stateChanged(state);
}
