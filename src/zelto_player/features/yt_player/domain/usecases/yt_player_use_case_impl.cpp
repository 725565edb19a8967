/*
 * Carries out the YouTube service on top of a YTPlayer. Searches drop tracks outside the accepted
 * length, and link, stream, video and lyrics requests pass straight through. Downloads join the
 * player's audio stream with the downloads folder from settings and hand both to a
 * TrackDownloader. downloadSettings reads the settings on each download, so a folder changed in
 * settings applies to the next one. Every download failure leaves this class as a
 * YTDownloadFailure with a readable reason, after a warning in the YouTube log.
 */
#include "yt_player_use_case_impl.h"

#include "common/logging.h"
#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase_impl.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>

namespace {
// A track is kept when its length, cut to whole seconds, is above 0 and, cut to whole minutes, is
// below 8. So 7:59 gives 7 minutes and is kept, 8:00 gives 8 and is dropped, and 0.9 s gives 0
// seconds and is dropped, as is any zero or negative length.
bool hasAcceptedLength(const ZeltoMusicMetaDataModel& track) {
    using namespace std::chrono;
    return duration_cast<seconds>(track.duration()).count() > 0 &&
           duration_cast<minutes>(track.duration()).count() < 8;
}

// Logs the reason and wraps it as the error arm of a Result, so a coroutine can co_return it as it
// is.
std::unexpected<YTFailures> downloadFailed(const QString& reason) {
    qCWarning(lcYouTube).noquote() << "download failed:" << reason;
    return std::unexpected(YTFailures(YTDownloadFailure{reason}));
}
} // namespace

YTPlayerUseCaseImpl::YTPlayerUseCaseImpl(YTPlayer& player, ZeltoMusicSettingsUsecase& settings,
                                         TrackDownloader& downloader)
    : m_player(player)
    , m_settings(settings)
    , m_downloader(downloader) {}

QCoro::Task<Result<QList<ZeltoMusicMetaDataModel>, Failures>>
YTPlayerUseCaseImpl::search(QString query) {
    const auto found = co_await m_player.search(std::move(query));
    if (!found) // a new record, keeping only the cause the user is shown
        co_return std::unexpected(Failures(YtSearchFailure{failureMessage(found.error())}));
    QList<ZeltoMusicMetaDataModel> kept;
    // Keeps the player's order; an empty list after filtering is still a success, not a failure.
    std::ranges::copy_if(*found, std::back_inserter(kept), hasAcceptedLength);
    co_return kept;
}

QCoro::Task<Result<QString, Failures>> YTPlayerUseCaseImpl::getStreamableLink(QString watchUrl) {
    co_return co_await m_player.getStreamableLink(std::move(watchUrl));
}

QCoro::Task<Result<MediaRequest, Failures>>
YTPlayerUseCaseImpl::getStreamRequest(QString watchUrl) {
    co_return co_await m_player.getStreamRequest(std::move(watchUrl));
}

QCoro::Task<Result<ZeltoMusicMetaDataModel, Failures>>
YTPlayerUseCaseImpl::getVideo(QString watchUrl) {
    co_return co_await m_player.getVideo(std::move(watchUrl));
}

QCoro::Task<Result<QString, Failures>> YTPlayerUseCaseImpl::getLyrics(QString watchUrl) {
    co_return co_await m_player.getLyrics(std::move(watchUrl));
}

QCoro::Task<Outcome<YTPlayerUseCaseImpl::DownloadSettings>>
YTPlayerUseCaseImpl::downloadSettings() {
    const Outcome<ZeltoMusicSettingsModel> settings = co_await m_settings.getSettings();
    if (!settings)
        co_return std::unexpected(settings.error());
    // An unset folder and an empty one both end in the error below.
    const QString folder = settings->cloudSettings.downloadsFolder.value_or(QString());
    if (folder.isEmpty())
        co_return platformError(QStringLiteral("No downloads folder is set."));
    // The app's own downloads folder is made by the first download; any other folder that is
    // gone (an unplugged disk) is not made again.
    const bool ownFolder =
        QFileInfo(folder).fileName() == ZeltoMusicSettingsUsecaseImpl::downloadsFolderName();
    // isDir is tested first, so mkpath runs only when the folder is missing and is the app's own;
    // a failed mkpath also ends in the error.
    if (!QFileInfo(folder).isDir() && !(ownFolder && QDir().mkpath(folder)))
        co_return platformError(QStringLiteral("The downloads folder does not exist: ") + folder);
    // An unset keepOriginalAudio means conversion to MP3.
    co_return DownloadSettings{folder, settings->youtubeSettings.keepOriginalAudio.value_or(false)};
}

QCoro::Task<Result<bool, YTFailures>>
YTPlayerUseCaseImpl::downloadMp3(ZeltoMusicMetaDataModel track, DownloadControl control) {
    auto stream = co_await m_player.downloadMp3(track.playableUrl());
    const Outcome<DownloadSettings> settings = co_await downloadSettings();
    if (!stream)
        co_return downloadFailed(QStringLiteral("The audio stream is not available."));
    if (!settings)
        co_return downloadFailed(settings.error().message);
    // Copied before control is moved into the downloader, so the callback can still be called here
    // once the save returns.
    const auto onSaved = control.onSaved;
    Outcome<QString> saved;
    // Keeping the original saves the stream's file named from the title alone; otherwise the whole
    // track record goes to the MP3 conversion.
    if (settings->keepOriginalAudio)
        saved = co_await m_downloader.saveOriginal(std::move(*stream), track.title(),
                                                   settings->folder, std::move(control));
    else
        saved = co_await m_downloader.saveAsMp3(std::move(*stream), track, settings->folder,
                                                std::move(control));
    if (!saved)
        co_return downloadFailed(saved.error().message);
    qCInfo(lcYouTube).noquote() << "download saved as" << *saved;
    // Runs only after a successful save, with the path the downloader reports.
    if (onSaved)
        onSaved(*saved);
    co_return true;
}
