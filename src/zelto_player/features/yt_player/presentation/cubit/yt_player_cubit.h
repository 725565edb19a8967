#pragma once

#include "yt_player_state.h"

#include "zelto_player/core/audio_player/data/models/track_list_model.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist.h"
#include "zelto_player/core/cubit/cubit.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"
#include "zelto_player/features/yt_player/domain/usecases/yt_player_use_case.h"

#include <QCoroTask>
#include <QVariant>

// Runs searches for the stream screen (results also go into the play queue) and downloads
// with notices.
class YtPlayerCubit : public Cubit<YtPlayerStates> {
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    // The tracks of the last successful search; no rows while a search runs or after a failure.
    Q_PROPERTY(QAbstractItemModel* results READ results CONSTANT)
    // Why the last search could not run (yt-dlp missing or failing); empty otherwise.
    Q_PROPERTY(QString searchFailureCause READ searchFailureCause NOTIFY stateChanged)

public:
    // YtPlayerInitial, YtPlayerSearchLoadingState, YtPlayerSearchSuccessState,
    // YtPlayerSearchFailureState.
    enum class Status { Idle, Searching, Found, SearchFailed };
    Q_ENUM(Status)

    YtPlayerCubit(YTPlayerUseCase& useCase, ZeltoPlaylist& playlist, ZeltoSnackbar& snackbar,
                  QObject* parent = nullptr);

    Status status() const { return statusOf<Status>(); }
    TrackListModel* results() const { return m_results; }
    QString searchFailureCause() const;

    Q_INVOKABLE void searchVideo(const QString& query);
    Q_INVOKABLE void downloadMp3(const QVariant& track);
    void downloadMp3(const ZeltoMusicMetaDataModel& track);

private:
    void showSearch(Result<QList<ZeltoMusicMetaDataModel>, Failures> found);

    YTPlayerUseCase& m_useCase;
    ZeltoPlaylist& m_playlist;
    ZeltoSnackbar& m_snackbar;
    TrackListModel* m_results;
    quint64 m_latestSearch = 0;
};
