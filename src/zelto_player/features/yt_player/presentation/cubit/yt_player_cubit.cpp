/*
 * Drives the YouTube screen's search and download flows through the use case. A search moves the
 * state from loading to success or failure, and each state change refreshes the results model.
 * Only the newest search's answer is shown, and its tracks also become the play queue. Each
 * download gets a row in the downloads model and shares one stop token with every other download.
 * On success it is recorded as a local file for savedDownloads and downloadSaved; on failure its
 * reason is kept until the next download starts.
 */
#include "yt_player_cubit.h"

#include "common/logging.h"

#include <QFileInfo>
#include <QPointer>

// Compile-time checks, through statusNames, that each Status value is paired with the state type
// written beside it; a change to the enum or to YtPlayerStates that breaks a pair stops the build.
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
    // Only the success state fills the results model; every other state empties it, so rows never
    // outlive the search that found them.
    connect(this, &CubitBase::stateChanged, this, [this] {
        const auto* success = std::get_if<YtPlayerSearchSuccessState>(&state());
        m_results->setTracks(success ? success->results : ZeltoTrackList());
    });
}

YtPlayerCubit::~YtPlayerCubit() {
    // Trips the token every download was given, so those still running are told to stop before
    // this object goes.
    m_downloadsStop.request_stop();
}

QString YtPlayerCubit::searchFailureCause() const {
    const auto* failure = std::get_if<YtPlayerSearchFailureState>(&state());
    return failure ? failure->cause : QString();
}

void YtPlayerCubit::searchVideo(const QString& query) {
    // Each call takes a new number, and a reply whose number no longer matches is dropped. With
    // searches 1 then 2, if 1 answers after 2, its result is ignored.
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
    // Guards calls from QML, where any value may arrive.
    if (!track.canConvert<ZeltoMusicMetaDataModel>()) {
        qCWarning(lcYouTube) << "download asked for something that is not a track:" << track;
        return;
    }
    downloadMp3(track.value<ZeltoMusicMetaDataModel>());
}

void YtPlayerCubit::downloadMp3(const ZeltoMusicMetaDataModel& track) {
    m_snackbar.info(track.title() + QStringLiteral(" download started"));
    setDownloadFailureCause({});
    // The id ties the progress callback and the final removal to this row while other rows come
    // and go.
    const quint64 id = m_downloads->add(track.title());
    // The download may outlive this holder by a moment (its task ends after the call-off).
    auto savedPath = std::make_shared<QString>();
    // The model is held through a QPointer, so progress that arrives after the model is gone is
    // dropped.
    DownloadControl control{[model = QPointer(m_downloads), id](DownloadProgress progress) {
                                if (model)
                                    model->setProgress(id, progress);
                            },
                            m_downloadsStop.get_token(),
                            [savedPath](const QString& path) { *savedPath = path; }};
    QCoro::connect(m_useCase.downloadMp3(track, std::move(control)), this,
                   [this, track, id, savedPath](const Result<bool, YTFailures>& done) {
                       const QString title = track.title();
                       // The row goes whether the download succeeded or failed.
                       m_downloads->remove(id);
                       if (done) {
                           m_snackbar.success(title + QStringLiteral(" download complete"));
                           // An empty path means success was reported without onSaved being
                           // called, so no local record is made.
                           if (!savedPath->isEmpty())
                               keepSaved(track, *savedPath);
                           return;
                       }
                       m_snackbar.failure(title + QStringLiteral(" download failed"));
                       setDownloadFailureCause(title + QStringLiteral(": ") +
                                               std::get<YTDownloadFailure>(done.error()).message);
                   });
}

void YtPlayerCubit::keepSaved(const ZeltoMusicMetaDataModel& track, const QString& path) {
    // The newest few: enough to act on what was just downloaded.
    constexpr qsizetype kept = 10;
    const QFileInfo file(path);
    // Size comes from the disk, and the extension is lower-cased with a dot, so Song.MP3 gives
    // ".mp3". The file path becomes the playable address; title, composer, duration and cover come
    // from the streamed track.
    const ZeltoMusicMetaDataModel saved(track.title(), track.composer(), file.size(),
                                        u'.' + file.suffix().toLower(), ZeltoMusicSource::local,
                                        std::chrono::milliseconds(track.durationMs()), path,
                                        track.albumArtUrl(), 0);
    m_savedDownloads.prepend(QVariant::fromValue(saved));
    // With 10 already kept, the 11th prepend pushes the oldest off the end.
    if (m_savedDownloads.size() > kept)
        m_savedDownloads.resize(kept);
    Q_EMIT downloadSaved(saved);
}

void YtPlayerCubit::setDownloadFailureCause(const QString& cause) {
    // Emits only on a real change, so clearing a cause that is already empty sends nothing.
    if (cause == m_downloadFailureCause)
        return;
    m_downloadFailureCause = cause;
    Q_EMIT downloadFailureCauseChanged();
}
