#include "yt_player_cubit.h"

#include "common/logging.h"

#include <QPointer>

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
    , m_results(new TrackListModel(this))
    , m_downloads(new DownloadListModel(this)) {
    connect(this, &CubitBase::stateChanged, this, [this] {
        const auto* success = std::get_if<YtPlayerSearchSuccessState>(&state());
        m_results->setTracks(success ? success->results : ZeltoTrackList());
    });
}

YtPlayerCubit::~YtPlayerCubit() {
    m_downloadsStop.request_stop();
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
    setDownloadFailureCause({});
    const quint64 id = m_downloads->add(title);
    // The download may outlive this holder by a moment (its task ends after the call-off).
    DownloadControl control{[model = QPointer(m_downloads), id](DownloadProgress progress) {
                                if (model)
                                    model->setProgress(id, progress);
                            },
                            m_downloadsStop.get_token()};
    QCoro::connect(m_useCase.downloadMp3(track, std::move(control)), this,
                   [this, title, id](const Result<bool, YTFailures>& done) {
                       m_downloads->remove(id);
                       if (done) {
                           m_snackbar.success(title + QStringLiteral(" download complete"));
                           return;
                       }
                       m_snackbar.failure(title + QStringLiteral(" download failed"));
                       setDownloadFailureCause(title + QStringLiteral(": ") +
                                               std::get<YTDownloadFailure>(done.error()).message);
                   });
}

void YtPlayerCubit::setDownloadFailureCause(const QString& cause) {
    if (cause == m_downloadFailureCause)
        return;
    m_downloadFailureCause = cause;
    Q_EMIT downloadFailureCauseChanged();
}
