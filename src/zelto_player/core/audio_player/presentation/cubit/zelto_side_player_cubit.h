#pragma once

#include "zelto_side_player_state.h"

#include "zelto_player/core/cubit/cubit.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QVariant>

#include <memory>
#include <unordered_map>

class LyricsSource;
class ZeltoPlaylistImpl;

// Decides what the side panel shows: the up-next list or a track's lyrics.
class ZeltoSidePlayerCubit : public Cubit<ZeltoSidePlayerState> {
    Q_OBJECT
    // The queue's rows while the panel shows the up-next list; null otherwise.
    Q_PROPERTY(QAbstractItemModel* playlist READ playlist NOTIFY stateChanged)
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString lyricsText READ lyricsText NOTIFY stateChanged)
    // Where the shown lyrics came from ("LRCLIB", "YouTube captions", a file name).
    Q_PROPERTY(QString lyricsOrigin READ lyricsOrigin NOTIFY stateChanged)
    // The track whose lyrics (or their failure) are shown.
    Q_PROPERTY(QVariant track READ track NOTIFY stateChanged)

public:
    // ZeltoSidePlayerInitial, ZeltoPlayListLoadSuccessState, ZeltoPlayListLoadFailureState,
    // ZeltoYTLyricsLoadSuccessState, ZeltoYTLyricsLoadFailureState.
    enum class Status { Idle, Queue, NoQueue, Lyrics, NoLyrics };
    Q_ENUM(Status)

    explicit ZeltoSidePlayerCubit(ZeltoPlaylistImpl& playlist, QObject* parent = nullptr);

    // Gives the lyrics of the source's tracks from now on; tracks of a source without one have
    // none.
    void addLyricsSource(std::shared_ptr<LyricsSource> source);

    Q_INVOKABLE void showPlaylist();
    void lyrics(const ZeltoMusicMetaDataModel& track);
    Q_INVOKABLE void lyrics(const QVariant& track);

    Status status() const { return statusOf<Status>(); }
    QAbstractItemModel* playlist() const;
    QString lyricsText() const;
    QString lyricsOrigin() const;
    QVariant track() const;

private:
    ZeltoPlaylistImpl& m_playlist;
    std::unordered_map<ZeltoMusicSource, std::shared_ptr<LyricsSource>> m_lyrics;
    quint64 m_latestRequest = 0;
};
