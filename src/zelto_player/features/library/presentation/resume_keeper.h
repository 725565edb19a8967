#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class ResumeStore;
class ZeltoAudioPlayerUsecase;
class ZeltoPlayerCubit;
class ZeltoPlaylistImpl;

// Keeps the point to resume from: the queue, the track in it and the position are stored when
// they change, at most once per interval while playing, and once more when the keeper goes.
class ResumeKeeper : public QObject {
    Q_OBJECT

public:
    ResumeKeeper(ResumeStore& store, ZeltoPlaylistImpl& queue, ZeltoPlayerCubit& player,
                 ZeltoAudioPlayerUsecase& audio,
                 std::chrono::milliseconds interval = std::chrono::seconds(5),
                 QObject* parent = nullptr);
    ~ResumeKeeper() override;

    // Puts the stored queue back and shows its track paused at the stored position, without
    // loading it: play starts it from there.
    void restore();

private:
    void saveSoon();
    void saveNow();

    ResumeStore& m_store;
    ZeltoPlaylistImpl& m_queue;
    ZeltoPlayerCubit& m_player;
    ZeltoAudioPlayerUsecase& m_audio;
    QTimer m_throttle;
    bool m_changed = false;
    // The queue is written only when it changed: a long one is large, the place in it is not.
    bool m_queueChanged = true;
};
