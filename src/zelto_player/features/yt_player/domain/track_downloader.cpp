/*
 * Writes a downloaded audio stream to disk, either converted or as is. saveAsMp3 copies the stream
 * into a temporary source file and fetches the cover. The transcoder then writes into the
 * temporary path of a ReplacingFile, which is committed. saveOriginal copies the stream straight
 * into the ReplacingFile's device. Both report progress through the DownloadControl and pass every
 * failure back as a PlatformError.
 */
#include "track_downloader.h"

#include "stream_copy.h"

#include "zelto_player/core/utils/replacing_file.h"
#include "zelto_player/core/utils/safe_file_name.h"

#include <QRegularExpression>
#include <QTemporaryFile>

#include <memory>
#include <optional>

namespace {
std::unexpected<PlatformError> fileError(const QString& what, const QString& why) {
    return platformError(what + QStringLiteral(" could not be written: ") + why);
}

// yt-dlp's "ext" becomes part of a file name: only a plain extension is taken.
bool isPlainExtension(const QString& extension) {
    // The pattern is anchored, so "webm" and "m4a" pass, while an upper-case value, an empty one,
    // one longer than five or one with a dot or slash is refused.
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9]{1,5}")));
    return plain.match(extension).hasMatch();
}

// The cover in a private file beside the source, for ffmpeg to read.
std::unique_ptr<QTemporaryFile> writeCover(const QString& scratchFolder, const CoverImage& cover) {
    auto file = std::make_unique<QTemporaryFile>(
        QDir(scratchFolder).filePath(QStringLiteral("zelto-cover-XXXXXX") + cover.extension));
    // A failure gives nullptr, and the conversion then goes on without a cover.
    if (!file->open() || file->write(cover.bytes) != cover.bytes.size() || !file->flush())
        return nullptr;
    return file;
}

Outcome<QString> commit(ReplacingFile& file) {
    if (!file.commit())
        return fileError(QStringLiteral("The download"), file.errorString());
    return file.targetPath();
}
} // namespace

TrackDownloader::TrackDownloader(Mp3Transcoder& transcoder, ThumbnailFetcher& thumbnails,
                                 QString scratchFolder, qint64 maxSourceBytes)
    : m_transcoder(transcoder)
    , m_thumbnails(thumbnails)
    , m_scratchFolder(std::move(scratchFolder))
    , m_maxSourceBytes(maxSourceBytes) {}

QCoro::Task<Outcome<QString>> TrackDownloader::saveAsMp3(YTAudioDownload source,
                                                         ZeltoMusicMetaDataModel track,
                                                         QString folder, DownloadControl control) {
    // Owner-only, and removed whatever happens.
    QTemporaryFile sourceFile(QDir(m_scratchFolder).filePath(QStringLiteral("zelto-audio-XXXXXX")));
    if (!sourceFile.open())
        co_return fileError(QStringLiteral("The audio"), sourceFile.errorString());
    const Outcome<void> copied = co_await copyStream(*source.stream, sourceFile, source.sizeBytes,
                                                     m_maxSourceBytes, control);
    if (!copied)
        co_return std::unexpected(copied.error());
    // The file is flushed so the transcoder, which reads it by file name, sees every byte written.
    if (!sourceFile.flush())
        co_return fileError(QStringLiteral("The audio"), sourceFile.errorString());

    QUrl thumbnail(track.albumArtUrl());
    // A cover that cannot be fetched is not an error; the MP3 is simply made without one.
    const std::optional<CoverImage> cover = co_await m_thumbnails.fetch(std::move(thumbnail));
    const std::unique_ptr<QTemporaryFile> coverFile =
        cover ? writeCover(m_scratchFolder, *cover) : nullptr;

    ReplacingFile target(
        QDir(folder).filePath(safeFileName(track.title(), QStringLiteral(".mp3"))));
    if (!target.open())
        co_return fileError(QStringLiteral("The download"), target.errorString());
    // Converting is reported at 0 before the transcoder reports its own fractions.
    control.report({DownloadProgress::Step::Converting, 0});
    // An empty cover path means no cover. The cover file stays alive until the coroutine ends,
    // which is after the transcode.
    Mp3Job job{sourceFile.fileName(),
               target.temporaryPath(),
               track.title(),
               track.composer(),
               coverFile ? coverFile->fileName() : QString(),
               track.duration()};
    // This captures control by reference; the coroutine parameter outlives the transcode awaited
    // below.
    std::function<void(double)> onProgress = [&control](double fraction) {
        control.report({DownloadProgress::Step::Converting, fraction});
    };
    const Outcome<void> converted =
        co_await m_transcoder.transcode(std::move(job), std::move(onProgress), control.stop);
    if (!converted)
        co_return std::unexpected(converted.error());
    // Only a finished conversion is committed, and no earlier return commits the target.
    co_return commit(target);
}

QCoro::Task<Outcome<QString>> TrackDownloader::saveOriginal(YTAudioDownload source, QString title,
                                                            QString folder,
                                                            DownloadControl control) {
    // The container becomes part of the file name, so an unexpected value stops the save before
    // any file is opened.
    if (!isPlainExtension(source.container))
        co_return platformError(QStringLiteral("The stream's container is not known."));
    ReplacingFile target(QDir(folder).filePath(safeFileName(title, u'.' + source.container)));
    if (!target.open())
        co_return fileError(QStringLiteral("The download"), target.errorString());
    // There is no conversion and no cover here: the stream's bytes go straight into the target.
    const Outcome<void> copied = co_await copyStream(*source.stream, target.device(),
                                                     source.sizeBytes, m_maxSourceBytes, control);
    if (!copied)
        co_return std::unexpected(copied.error());
    co_return commit(target);
}
