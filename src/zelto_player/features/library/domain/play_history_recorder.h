#pragma once

#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"

#include <QDateTime>
#include <QObject>

#include <optional>

class PlayHistory;
class ZeltoAudioPlayerUsecase;

// Records each track played for at least 30 s, or half its length when that is shorter. The
// listened time counts positions while playing; a jump (a seek) counts nothing.
class PlayHistoryRecorder : public QObject {
    Q_OBJECT

public:
    PlayHistoryRecorder(PlayHistory& history, ZeltoAudioPlayerUsecase& audio,
                        QObject* parent = nullptr);
    // Stores how long the play in progress lasted.
    ~PlayHistoryRecorder() override;

    static qint64 thresholdMs(const ZeltoMusicMetaDataModel& track);

Q_SIGNALS:
    // A play was added to the history.
    void recorded();

private:
    void begin(const ZeltoMusicMetaDataModel& track);
    void advance(qint64 positionMs);
    void finish();

    PlayHistory& m_history;
    std::optional<ZeltoMusicMetaDataModel> m_track;
    QDateTime m_started;
    qint64 m_listenedMs = 0;
    std::optional<qint64> m_lastPositionMs;
    std::optional<qint64> m_play; // the history row, once recorded
};
