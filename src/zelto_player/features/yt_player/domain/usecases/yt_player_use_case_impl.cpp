#include "yt_player_use_case_impl.h"

#include "common/logging.h"
#include "zelto_player/core/utils/replacing_file.h"
#include "zelto_player/core/utils/safe_file_name.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>

namespace {
bool hasAcceptedLength(const ZeltoMusicMetaDataModel& track) {
    using namespace std::chrono;
    return duration_cast<seconds>(track.duration()).count() > 0 &&
           duration_cast<minutes>(track.duration()).count() < 8;
}

std::unexpected<YTFailures> downloadFailed(const QString& reason) {
    qCWarning(lcYouTube).noquote() << "download failed:" << reason;
    return std::unexpected(YTFailures(YTDownloadFailure{}));
}
} // namespace

YTPlayerUseCaseImpl::YTPlayerUseCaseImpl(YTPlayer& player, ZeltoMusicSettingsUsecase& settings)
    : m_player(player)
    , m_settings(settings) {}

QCoro::Task<Result<QList<ZeltoMusicMetaDataModel>, Failures>>
YTPlayerUseCaseImpl::search(QString query) {
    const auto found = co_await m_player.search(std::move(query));
    if (!found) // a new record, keeping only the cause the user is shown
        co_return std::unexpected(Failures(YtSearchFailure{failureMessage(found.error())}));
    QList<ZeltoMusicMetaDataModel> kept;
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

QCoro::Task<Result<QString, Failures>> YTPlayerUseCaseImpl::getLyrics(QString watchUrl) {
    co_return co_await m_player.getLyrics(std::move(watchUrl));
}

QCoro::Task<Outcome<QString>> YTPlayerUseCaseImpl::downloadsFolder() {
    const Outcome<ZeltoMusicSettingsModel> settings = co_await m_settings.getSettings();
    if (!settings)
        co_return std::unexpected(settings.error());
    const QString folder = settings->cloudSettings.downloadsFolder.value_or(QString());
    if (folder.isEmpty())
        co_return platformError(QStringLiteral("No downloads folder is set."));
    if (!QFileInfo(folder).isDir())
        co_return platformError(QStringLiteral("The downloads folder does not exist: ") + folder);
    co_return folder;
}

QCoro::Task<Result<bool, YTFailures>>
YTPlayerUseCaseImpl::downloadMp3(ZeltoMusicMetaDataModel track) {
    auto stream = co_await m_player.downloadMp3(track.playableUrl());
    const Outcome<QString> folder = co_await downloadsFolder();
    if (!stream)
        co_return downloadFailed(QStringLiteral("the audio stream is not available"));
    if (!folder)
        co_return downloadFailed(folder.error().message);

    // The bytes go to a temporary file beside the target, which replaces the target only once
    // the stream has ended whole: a broken download leaves no truncated file behind and keeps
    // an earlier file of that name.
    ReplacingFile file(QDir(*folder).filePath(
        freeFileName(*folder, safeFileName(track.title(), QStringLiteral(".mp3")))));
    if (!file.open())
        co_return downloadFailed(file.errorString());
    for (;;) {
        const Outcome<YouTubeChunk> chunk = co_await stream->stream->next();
        if (!chunk)
            co_return downloadFailed(chunk.error().message);
        if (chunk->isEnd())
            break;
        if (!file.write(chunk->bytes))
            co_return downloadFailed(file.errorString());
    }
    if (!file.commit())
        co_return downloadFailed(file.errorString());
    co_return true;
}
