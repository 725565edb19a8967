#pragma once

#include "mpris_cover_files.h"
#include "mpris_jump_detector.h"
#include "mpris_local_track.h"
#include "mpris_property_notifier.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QVariantMap>

#include <functional>
#include <optional>

class ZeltoAudioPlayerUsecase;
class ZeltoPlayerCubit;
class ZeltoPlaylistImpl;

// org.mpris.MediaPlayer2.Player over the player controller: every method is one of the
// controller's operations, every property is read from the controller, the queue or the
// playback service. Changes go out as PropertiesChanged (Position never does); a position that
// jumps goes out as Seeked.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    // The engine has no volume of its own: full and fixed.
    Q_PROPERTY(double Volume READ fixedRate)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double Rate READ fixedRate)
    Q_PROPERTY(double MinimumRate READ fixedRate)
    Q_PROPERTY(double MaximumRate READ fixedRate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    struct Parts {
        ZeltoPlayerCubit& player;
        ZeltoPlaylistImpl& queue;
        ZeltoAudioPlayerUsecase& audio;
    };
    // `refuse` answers the method call under way with an error of this sentence.
    MprisPlayerAdaptor(QObject* parent, Parts parts, const QDBusConnection& bus,
                       MprisCoverFiles covers, MprisLocalTrack::CoverAddress coverAddress,
                       std::function<bool(const QString&)> openAddress,
                       std::function<void(const QString&)> refuse);

    QString playbackStatus() const;
    QString loopStatus() const;
    void setLoopStatus(const QString& status);
    bool shuffle() const;
    void setShuffle(bool on);
    QVariantMap metadata();
    double fixedRate() const { return 1.0; }
    qlonglong position() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;
    bool canControl() const { return true; }

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
    void OpenUri(const QString& uri);

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    std::optional<ZeltoMusicMetaDataModel> shownTrack() const;
    // The properties clients are told about when they change.
    QVariantMap announced();
    void announceChanges();
    void followPosition(qint64 positionMs);
    void rebasePosition();

    Parts m_parts;
    MprisCoverFiles m_covers;
    MprisLocalTrack::CoverAddress m_coverAddress;
    std::function<bool(const QString&)> m_openAddress;
    std::function<void(const QString&)> m_refuse;
    // The metadata of the track last described: a cover file and tags are read once a track.
    std::optional<ZeltoMusicMetaDataModel> m_described;
    QVariantMap m_metadata;
    MprisJumpDetector m_jumps;
    QElapsedTimer m_clock;
    MprisPropertyNotifier m_notifier;
};
