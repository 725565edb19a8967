#pragma once

#include "yt_player_state.h"

#include "zelto_player/core/audio_player/data/models/track_list_model.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist.h"
#include "zelto_player/core/cubit/cubit.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"
#include "zelto_player/features/yt_player/domain/usecases/yt_player_use_case.h"
#include "zelto_player/features/yt_player/presentation/download_list_model.h"

#include <QCoroTask>
#include <QVariant>

#include <stop_token>

// Runs searches for the stream screen (results also go into the play queue) and downloads
// with notices and their progress.
class YtPlayerCubit : public Cubit<YtPlayerStates> {
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    // The tracks of the last successful search; no rows while a search runs or after a failure.
    Q_PROPERTY(QAbstractItemModel* results READ results CONSTANT)
    // Why the last search could not run (yt-dlp missing or failing); empty otherwise.
    Q_PROPERTY(QString searchFailureCause READ searchFailureCause NOTIFY stateChanged)
    // The downloads under way with their progress (roles "title", "step", "fraction").
    Q_PROPERTY(QAbstractItemModel* downloads READ downloads CONSTANT)
    // Why the last download failed, with its title; empty once another one starts.
    Q_PROPERTY(
        QString downloadFailureCause READ downloadFailureCause NOTIFY downloadFailureCauseChanged)
    // The files this session's downloads wrote, newest first: local track records.
    Q_PROPERTY(QVariantList savedDownloads READ savedDownloads NOTIFY downloadSaved)

public:
    // YtPlayerInitial, YtPlayerSearchLoadingState, YtPlayerSearchSuccessState,
    // YtPlayerSearchFailureState.
    enum class Status { Idle, Searching, Found, SearchFailed };
    Q_ENUM(Status)

    YtPlayerCubit(YTPlayerUseCase& useCase, ZeltoPlaylist& playlist, ZeltoSnackbar& snackbar,
                  QObject* parent = nullptr);
    // Calls off the downloads still running: their conversions are killed.
    ~YtPlayerCubit() override;

    Status status() const { return statusOf<Status>(); }
    TrackListModel* results() const { return m_results; }
    QString searchFailureCause() const;
    DownloadListModel* downloads() const { return m_downloads; }
    const QString& downloadFailureCause() const { return m_downloadFailureCause; }
    const QVariantList& savedDownloads() const { return m_savedDownloads; }

    Q_INVOKABLE void searchVideo(const QString& query);
    Q_INVOKABLE void downloadMp3(const QVariant& track);
    void downloadMp3(const ZeltoMusicMetaDataModel& track);

Q_SIGNALS:
    void downloadFailureCauseChanged();
    // A download is whole on the disk: the record of its file.
    void downloadSaved(const ZeltoMusicMetaDataModel& file);

private:
    void showSearch(Result<QList<ZeltoMusicMetaDataModel>, Failures> found);
    void setDownloadFailureCause(const QString& cause);
    void keepSaved(const ZeltoMusicMetaDataModel& track, const QString& path);

    YTPlayerUseCase& m_useCase;
    ZeltoPlaylist& m_playlist;
    ZeltoSnackbar& m_snackbar;
    TrackListModel* m_results;
    DownloadListModel* m_downloads;
    QString m_downloadFailureCause;
    QVariantList m_savedDownloads;
    std::stop_source m_downloadsStop; // shared by every download
    quint64 m_latestSearch = 0;
};
