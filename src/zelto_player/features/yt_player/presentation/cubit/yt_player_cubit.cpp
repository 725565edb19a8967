#include "yt_player_cubit.h"

#include "common/logging.h"

static_assert(statusNames<YtPlayerStates, YtPlayerCubit::Status::Idle, YtPlayerInitial>);
static_assert(
    statusNames<YtPlayerStates, YtPlayerCubit::Status::Searching, YtPlayerSearchLoadingState>);
static_assert(
    statusNames<YtPlayerStates, YtPlayerCubit::Status::Found, YtPlayerSearchSuccessState>);
static_assert(
    statusNames<YtPlayerStates, YtPlayerCubit::Status::SearchFailed, YtPlayerSearchFailureState>);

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
    const quint64 search = ++m_latestSearch;
    emitState(YtPlayerSearchLoadingState{});
    QCoro::connect(m_useCase.search(query), this,
                   [this, search](Result<QList<ZeltoMusicMetaDataModel>, Failures> found) {
                       // An earlier search that answers late gives way to the latest one.
                       if (search == m_latestSearch)
                           showSearch(std::move(found));
                   });
}

void YtPlayerCubit::showSearch(Result<QList<ZeltoMusicMetaDataModel>, Failures> found) {
    if (!found) {
        emitState(YtPlayerSearchFailureState{{}, failureMessage(found.error())});
        return;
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
    const QString title = track.title();
    m_snackbar.info(title + QStringLiteral(" download started"));
    QCoro::connect(m_useCase.downloadMp3(track), this,
                   [this, title](const Result<bool, YTFailures>& done) {
                       if (done)
                           m_snackbar.success(title + QStringLiteral(" download complete"));
                       else
                           m_snackbar.failure(title + QStringLiteral(" download failed"));
                   });
}
