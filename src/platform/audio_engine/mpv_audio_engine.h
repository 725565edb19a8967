#pragma once

#include "audio_engine.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <optional>

struct mpv_handle;
struct mpv_event;
struct MpvLibrary;

// AudioEngine over libmpv, loaded and started by the first play(). libmpv's threads only wake the
// GUI thread; every event is handled there.
class MpvAudioEngine : public AudioEngine {
    Q_OBJECT

public:
    struct Options {
        // No sound device: the "null" output still plays in real time (tests, benchmarks).
        bool nullAudioOutput = false;
        // Otherwise the outputs libmpv tries (its "ao" list); empty: its own choice.
        QByteArray audioOutput;
        std::chrono::milliseconds positionInterval{200};
        // How long duration() waits for a source to load.
        std::chrono::milliseconds loadTimeout{15000};
    };

    explicit MpvAudioEngine(Options options, QObject* parent = nullptr);
    explicit MpvAudioEngine(QObject* parent = nullptr);
    ~MpvAudioEngine() override;

    [[nodiscard]] Outcome<void> play(const MediaRequest& request) override;
    QCoro::Task<std::optional<std::chrono::microseconds>> duration() override;
    void pause() override;
    void resume() override;
    void stop() override;
    void seek(std::chrono::milliseconds position) override;
    AudioEngineState state() const override { return m_state; }
    void dispose() override;
    QString playerId() const override { return m_playerId; }

Q_SIGNALS:
    // The current source has loaded or failed to load (duration() waits for it).
    void loadSettled();

private:
    // Loads the library and creates the player on first use; false when either fails.
    bool start();
    void drainEvents();
    void handleEvent(const mpv_event& event);
    void onFileLoaded();
    void onEndFile(const mpv_event& event);
    void onTimePos(double seconds);
    void settleLoad(std::optional<std::chrono::microseconds> length);
    void setState(AudioEngineState state);
    [[nodiscard]] Outcome<void> setHeaders(const MediaRequest& request);

    Options m_options;
    const MpvLibrary* m_api = nullptr;
    mpv_handle* m_mpv = nullptr; // created by the first play()
    QString m_playerId;
    AudioEngineState m_state = AudioEngineState::stopped;
    // The playlist entry the latest play() created; events of older entries are stale.
    int64_t m_entryId = -1;
    int64_t m_startedEntryId = -1;
    bool m_loadSettled = true;
    std::optional<std::chrono::microseconds> m_duration;
    QElapsedTimer m_sinceLastPosition;
    // A seek asked for while paused, whose place is still to be reported.
    std::optional<std::chrono::milliseconds> m_pausedSeekTarget;
    // What the player was last told, so play() only writes what changed.
    QList<QByteArray> m_headerLines;
    bool m_pauseSet = false;
    // Returns what a track's start freed once the start has settled.
    QTimer m_releaseAfterStart;
};
