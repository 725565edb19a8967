#pragma once

#include "common/media_request.h"
#include "common/platform_error.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

// The engine's own view of its state; `disposed` once the player has been released.
enum class AudioEngineState { stopped, playing, paused, completed, disposed };

// Why a source stopped before its end.
enum class AudioEngineFault {
    // The source could not be opened, read or decoded.
    source,
    // No sound output could be opened: every source fails alike until one can.
    output,
};

// One audio player. Backends only emit the signals declared here.
class AudioEngine : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts the source, replacing what played before; does not wait for playback to begin.
    // Fails at once only when the source cannot be handed to the player at all.
    [[nodiscard]] virtual Outcome<void> play(const MediaRequest& request) = 0;
    // The length of the current source once it has loaded; empty when it has none or failed.
    virtual QCoro::Task<std::optional<std::chrono::microseconds>> duration() = 0;
    // The controls take effect at once; each is a no-op where it does not apply.
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    virtual void seek(std::chrono::milliseconds position) = 0;
    virtual AudioEngineState state() const = 0;
    // Releases the player; every later call is a no-op and the state stays `disposed`.
    virtual void dispose() = 0;
    // Tags the end-of-track events of this player.
    virtual QString playerId() const = 0;

Q_SIGNALS:
    // A few times a second while playing.
    void positionChanged(qint64 positionMs);
    // The current source played to its real end (never on stop or replacement).
    void trackCompleted(const QString& playerId);
    // The current source stopped with an error (the state is `stopped` by then); `reason` says
    // why in a few lower-case words.
    void trackFailed(const QString& playerId, AudioEngineFault fault, const QString& reason);
    void stateChanged(AudioEngineState state);
};
