#pragma once

#include "yt_player_state.h"

#include "zelto_player/core/cubit/cubit.h"
#include "zelto_player/core/widgets/zelto_snackbar.h"
#include "zelto_player/features/playlist/domain/zelto_playlist.h"
#include "zelto_player/features/yt_player/domain/usecases/yt_player_use_case.h"

#include <QCoroTask>
#include <QVariant>
#include <QVariantList>

// Runs searches for the stream screen (results also go into the play queue) and downloads
// with notices.
class YtPlayerCubit : public Cubit<YtPlayerStates> {
    Q_OBJECT
    // The tracks of the last successful search, as ZeltoMusicMetaDataModel values.
    Q_PROPERTY(QVariantList results READ results NOTIFY stateChanged)
    // Why the last search could not run (yt-dlp missing or failing); empty otherwise.
    Q_PROPERTY(QString searchFailureCause READ searchFailureCause NOTIFY stateChanged)

public:
    YtPlayerCubit(YTPlayerUseCase& useCase, ZeltoPlaylist& playlist, ZeltoSnackbar& snackbar,
                  QObject* parent = nullptr);

    QVariantList results() const;
    QString searchFailureCause() const;

    Q_INVOKABLE void searchVideo(const QString& query);
    Q_INVOKABLE void downloadMp3(const QVariant& track);
    void downloadMp3(const ZeltoMusicMetaDataModel& track);

    // The same actions for callers that wait for them to end.
    QCoro::Task<void> runSearch(QString query);
    QCoro::Task<void> runDownload(ZeltoMusicMetaDataModel track);

private:
    YTPlayerUseCase& m_useCase;
    ZeltoPlaylist& m_playlist;
    ZeltoSnackbar& m_snackbar;
};
