/*
 * Implements the YouTube gateway over the YouTube client. Each method makes one client call, turns
 * a client error into a Failures value with a log line, and shapes the answer for the app. Search
 * and video lookups become track records built from the watch and thumbnail prefixes. The three
 * stream methods share bestAudioStream, which picks from the client's manifest. Lyrics take the
 * preferred English caption track and format it through LyricText.
 */
#include "yt_player_impl.h"

#include "lyric_text.h"

#include "common/logging.h"

#include <QCoroTimer>
#include <QDateTime>

#include <algorithm>

namespace {

bool isEnglish(const YouTubeCaptionTrack& track) {
    const QString code = track.code.toLower();
    // A track counts as English by its code ("en", or "en-" or "en_" followed by a region, in any
    // case), or by a name that is "en" or starts with "English".
    return code == u"en" || code.startsWith(u"en-") || code.startsWith(u"en_") ||
           track.name.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0 ||
           track.name.startsWith(QLatin1String("English"), Qt::CaseInsensitive);
}

// Hand-made captions before automatic ones, and plain "en" before a regional English; among
// equals, the first listed.
std::optional<YouTubeCaptionText> preferredEnglish(const QList<YouTubeCaptionText>& texts) {
    // Lower is better: hand-made "en" ranks 0, hand-made regional 1, automatic "en" 2, automatic
    // regional 3.
    const auto rank = [](const YouTubeCaptionTrack& track) {
        return (track.generated ? 2 : 0) +
               (track.code.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0 ? 0 : 1);
    };
    std::optional<YouTubeCaptionText> best;
    // A track with no captions is skipped, and the strict less-than keeps the earlier of two equal
    // ranks.
    for (const YouTubeCaptionText& text : texts)
        if (isEnglish(text.track) && !text.captions.isEmpty() &&
            (!best || rank(text.track) < rank(best->track)))
            best = text;
    return best;
}

// The client's sentence (a video that is gone, private, age-restricted...) tells the user why;
// a stream without an address gets the general one.
std::unexpected<Failures> streamFailure(const Outcome<YouTubeAudioStream>& stream) {
    // Reached with a stream that has no address, so there is no client message to pass on.
    if (stream)
        return std::unexpected(Failures(YTStreamLinkLoadFailure{}));
    qCWarning(lcYouTube).noquote() << "no stream:" << stream.error().message;
    return std::unexpected(Failures(YTStreamLinkLoadFailure{stream.error().message}));
}
} // namespace

YTPlayerImpl::YTPlayerImpl(YouTubeClient& client, QString watchPrefix, QString thumbnailPrefix)
    : m_client(client)
    , m_watchPrefix(std::move(watchPrefix))
    , m_thumbnailPrefix(std::move(thumbnailPrefix)) {}

QList<ZeltoMusicMetaDataModel>
YTPlayerImpl::_createVideoList(const QList<YouTubeSearchResult>& results) const {
    QList<ZeltoMusicMetaDataModel> tracks;
    for (const YouTubeSearchResult& result : results) {
        // Live videos are left out. A missing duration becomes 0, and each record gets the ".mp3"
        // extension and addresses made of prefix plus id.
        if (result.isLive)
            continue;
        const QString& id = result.id;
        tracks << ZeltoMusicMetaDataModel(
            result.title, result.author, 0, QStringLiteral(".mp3"), ZeltoMusicSource::youtube,
            result.duration.value_or(std::chrono::microseconds(0)), m_watchPrefix + id,
            m_thumbnailPrefix + id + QStringLiteral("/hqdefault.jpg"), 0);
    }
    return tracks;
}

QCoro::Task<Result<QList<ZeltoMusicMetaDataModel>, Failures>> YTPlayerImpl::search(QString query) {
    const Outcome<QList<YouTubeSearchResult>> results = co_await m_client.search(std::move(query));
    if (!results) {
        // A client error (no network, yt-dlp missing or broken) is this search's failure, never
        // a throw; its sentence tells the user why.
        qCWarning(lcYouTube).noquote() << "search failed:" << results.error().message;
        co_return std::unexpected(Failures(YtSearchFailure{results.error().message}));
    }
    // An empty result list is a failure with the general message, not an empty success.
    if (results->isEmpty())
        co_return std::unexpected(Failures(YtSearchFailure{}));
    co_return _createVideoList(*results);
}

QCoro::Task<Result<ZeltoMusicMetaDataModel, Failures>> YTPlayerImpl::getVideo(QString watchUrl) {
    const Outcome<YouTubeSearchResult> video = co_await m_client.videoDetails(std::move(watchUrl));
    if (!video) {
        qCWarning(lcYouTube).noquote() << "no video:" << video.error().message;
        co_return std::unexpected(Failures(YtSearchFailure{video.error().message}));
    }
    co_return _createVideoList({*video}).first();
}

QCoro::Task<Outcome<YouTubeAudioStream>> YTPlayerImpl::bestAudioStream(QString watchUrl) {
    const Outcome<QList<YouTubeAudioStream>> streams =
        co_await _client().streamManifest(std::move(watchUrl));
    if (!streams)
        co_return std::unexpected(streams.error());
    // The free function bestAudioStream chooses from the manifest, and a manifest error passes
    // through unchanged.
    co_return ::bestAudioStream(*streams);
}

QCoro::Task<Result<QString, Failures>> YTPlayerImpl::getStreamableLink(QString watchUrl) {
    const Outcome<YouTubeAudioStream> stream = co_await bestAudioStream(std::move(watchUrl));
    // Both a client error and an empty address end here, and streamFailure tells them apart.
    if (!stream || stream->url.isEmpty())
        co_return streamFailure(stream);
    co_return stream->url.toString();
}

QCoro::Task<Result<MediaRequest, Failures>> YTPlayerImpl::getStreamRequest(QString watchUrl) {
    const Outcome<YouTubeAudioStream> stream = co_await bestAudioStream(std::move(watchUrl));
    if (!stream || stream->url.isEmpty())
        co_return streamFailure(stream);
    // Fetched earlier, the address answers 403; a wait past a minute is no pre-roll. The timer
    // may fire up to 5% early, so the wait is that much longer.
    if (stream->availableAt) {
        using namespace std::chrono;
        const qint64 waitMs = QDateTime::currentDateTimeUtc().msecsTo(*stream->availableAt);
        // For example, availableAt 1600 ms ahead gives a sleep of 1600 + 100 + 50 = 1750 ms; 80 s
        // ahead gives 85050 ms, which is capped to 60000.
        if (waitMs > 0)
            co_await QCoro::sleepFor(
                milliseconds(std::min<qint64>(waitMs + waitMs / 16 + 50, 60'000)));
    }
    co_return MediaRequest{stream->url, stream->headers};
}

QCoro::Task<Result<QString, Failures>> YTPlayerImpl::getLyrics(QString watchUrl) {
    const Outcome<QList<YouTubeCaptionText>> texts =
        co_await m_client.englishCaptions(std::move(watchUrl));
    if (!texts) {
        qCWarning(lcYouTube).noquote() << "no captions:" << texts.error().message;
        // Every client error becomes the same caption failure, and the client's message goes only
        // to the log.
        co_return std::unexpected(Failures(YoutubeClosedCaptionLoadFailure{}));
    }
    const std::optional<YouTubeCaptionText> english = preferredEnglish(*texts);
    if (!english)
        co_return std::unexpected(Failures(YoutubeClosedCaptionLoadFailure{}));
    co_return LyricText::fromCaptions(english->captions);
}

QCoro::Task<Result<YTAudioDownload, Failures>> YTPlayerImpl::downloadMp3(QString watchUrl) {
    const Outcome<YouTubeAudioStream> stream = co_await bestAudioStream(std::move(watchUrl));
    if (!stream) {
        qCWarning(lcYouTube).noquote() << "no stream to download:" << stream.error().message;
        co_return std::unexpected(Failures(YtMp3DownloadFailure{}));
    }
    // A stream with no known positive size is not downloaded.
    if (stream->sizeBytes < 1)
        co_return std::unexpected(Failures(YtMp3DownloadFailure{}));
    // The bytes are handed over unread, and the caller reads them through the stream.
    co_return YTAudioDownload{_client().streamBytes(*stream), stream->container, stream->sizeBytes};
}
