#include "yt_player_cubit.h"

#include "common/logging.h"

YtPlayerCubit::YtPlayerCubit(YTPlayerUseCase& useCase, ZeltoPlaylist& playlist,
                             ZeltoSnackbar& snackbar, QObject* parent)
    : Cubit(YtPlayerInitial{}, parent)
    , m_useCase(useCase)
    , m_playlist(playlist)
    , m_snackbar(snackbar)
    , m_results(new TrackListModel(this)) {
    connect(this, &CubitBase::stateChanged, this, [this] {
        const auto* success = std::get_if<YtPlayerSearchSuccessState>(&state());
        m_results->setTracks(success ? success->results : ZeltoTrackList());
    });
}

QString YtPlayerCubit::searchFailureCause() const {
    const auto* failure = std::get_if<YtPlayerSearchFailureState>(&state());
    return failure ? failure->cause : QString();
}

void YtPlayerCubit::searchVideo(const QString& query) {
    runSearch(query);
}

QCoro::Task<void> YtPlayerCubit::runSearch(QString query) {
    emitState(YtPlayerSearchLoadingState{});
    const auto found = co_await m_useCase.search(std::move(query));
    if (!found) {
        emitState(YtPlayerSearchFailureState{{}, failureMessage(found.error())});
        co_return;
    }
    emitState(YtPlayerSearchSuccessState{{}, *found});
    m_playlist.createPlaylist(*found);
}

void YtPlayerCubit::downloadMp3(const QVariant& track) {
    if (!track.canConvert<ZeltoMusicMetaDataModel>()) {
        qCWarning(lcYouTube) << "download asked for something that is not a track:" << track;
        return;
    }
    downloadMp3(track.value<ZeltoMusicMetaDataModel>());
}

void YtPlayerCubit::downloadMp3(const ZeltoMusicMetaDataModel& track) {
    runDownload(track);
}

QCoro::Task<void> YtPlayerCubit::runDownload(ZeltoMusicMetaDataModel track) {
    const QString title = track.title();
    m_snackbar.info(title + QStringLiteral(" download started"));
    const auto done = co_await m_useCase.downloadMp3(std::move(track));
    if (done)
        m_snackbar.success(title + QStringLiteral(" download complete"));
    else
        m_snackbar.failure(title + QStringLiteral(" download failed"));
}
