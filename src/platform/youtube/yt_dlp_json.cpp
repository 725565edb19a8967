/*
 * Turns the JSON object that yt-dlp prints with -J into plain YouTube records: search results,
 * video details, audio-only streams and caption tracks. Each public function reads one part of
 * that object and passes fields to small helpers that check types and ranges. A missing or
 * ill-typed field therefore becomes an empty, zero or absent value rather than an error. Shown
 * text goes through singleLineText. Stream addresses with another scheme, and headers whose name
 * or value fails the token check, are left out.
 */
#include "yt_dlp_json.h"

#include "common/checked_number.h"
#include "common/printable_text.h"

#include <QJsonArray>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

namespace {
// Names are shown and become file names and tags: one line, with no control character (a NUL
// would cut a file name or a program's argument where a C string ends).
QString author(const QJsonObject& entry) {
    // The channel name wins; the uploader is read only when the channel is missing or empty after
    // cleaning.
    const QString channel = singleLineText(entry.value(QLatin1String("channel")).toString());
    return channel.isEmpty() ? singleLineText(entry.value(QLatin1String("uploader")).toString())
                             : channel;
}

// Unknown for a value that is no length: negative, or beyond what microseconds can hold.
std::optional<std::chrono::microseconds> duration(const QJsonObject& entry) {
    const QJsonValue seconds = entry.value(QLatin1String("duration"));
    // The number is read only after isDouble, so a string or null duration is unknown rather than
    // 0.
    if (!seconds.isDouble() || seconds.toDouble() < 0)
        return std::nullopt;
    // For 212.5 seconds this gives 212500000 microseconds; checkedInteger gives nothing when the
    // product does not fit.
    const std::optional<qint64> micros = checkedInteger(seconds.toDouble() * 1e6);
    return micros ? std::optional(std::chrono::microseconds(*micros)) : std::nullopt;
}

bool isLive(const QJsonObject& entry) {
    return entry.value(QLatin1String("live_status")).toString() == QLatin1String("is_live") ||
           entry.value(QLatin1String("is_live")).toBool();
}

YouTubeThumbnailSet thumbnails(const QString& id, const QJsonObject& entry) {
    YouTubeThumbnailSet set{id, {}};
    // A missing or non-array field reads as an empty array, which gives a set with the id and no
    // urls; entries without a valid, non-empty url are skipped.
    for (const QJsonValue& thumbnail : entry.value(QLatin1String("thumbnails")).toArray()) {
        const QUrl url(thumbnail.toObject().value(QLatin1String("url")).toString());
        if (url.isValid() && !url.isEmpty())
            set.urls << url;
    }
    return set;
}

bool hasCodec(const QJsonObject& format, QLatin1String key) {
    const QString codec = format.value(key).toString();
    // yt-dlp writes "none" for a codec a format lacks, so that text counts the same as an absent
    // codec.
    return !codec.isEmpty() && codec != QLatin1String("none");
}

// 0 (unknown) unless yt-dlp gives a positive size that fits 64 bits.
qint64 sizeOf(const QJsonObject& format) {
    // An exact "filesize" is preferred; "filesize_approx" is read only when the exact size is
    // missing, zero or negative. A missing key reads as 0 and fails the positive test.
    for (const QLatin1String key : {QLatin1String("filesize"), QLatin1String("filesize_approx")}) {
        const std::optional<qint64> size = checkedInteger(format.value(key).toDouble());
        if (size && *size > 0)
            return *size;
    }
    return 0;
}

double bitrateOf(const QJsonObject& format) {
    const double abr = format.value(QLatin1String("abr")).toDouble();
    // The audio bitrate "abr" is preferred; when it is missing or not positive, the total bitrate
    // "tbr" stands in, and that may itself be 0.
    return abr > 0 ? abr : format.value(QLatin1String("tbr")).toDouble();
}

// yt-dlp's own ranking; a format that has none but is marked "original" in its note ranks as
// yt-dlp ranks an original track.
int languagePreferenceOf(const QJsonObject& format) {
    const QJsonValue preference = format.value(QLatin1String("language_preference"));
    if (preference.isDouble() && std::isfinite(preference.toDouble()))
        return int(std::clamp(preference.toDouble(), -1000.0, 1000.0));
    return format.value(QLatin1String("format_note"))
                   .toString()
                   .contains(QLatin1String("original"), Qt::CaseInsensitive)
               ? 10
               : -1;
}

// A header that could split the request (a line break, an odd name) is left out.
bool isSafeHeader(const QByteArray& name, const QByteArray& value) {
    // The name must be a non-empty HTTP token of letters, digits and these marks; the value may
    // hold no CR, LF or NUL, which could end the header line early.
    static const QByteArray tokenExtras("!#$%&'*+-.^_`|~");
    const bool nameIsToken = !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || tokenExtras.contains(c);
    });
    return nameIsToken && std::none_of(value.cbegin(), value.cend(),
                                       [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

HttpHeaders headersOf(const QJsonObject& format) {
    HttpHeaders headers;
    const QJsonObject given = format.value(QLatin1String("http_headers")).toObject();
    for (auto header = given.constBegin(); header != given.constEnd(); ++header) {
        // Numbers, booleans and nested objects are dropped rather than converted to text.
        if (!header->isString())
            continue;
        QByteArray name = header.key().toLatin1();
        QByteArray value = header->toString().toUtf8();
        if (isSafeHeader(name, value))
            headers.append({std::move(name), std::move(value)});
    }
    return headers;
}

// Seconds since 1970 as yt-dlp writes them; nothing for a value that is no such time.
std::optional<QDateTime> availableAtOf(const QJsonObject& format) {
    // A missing or non-number field reads as -1 through the default and fails the positive test
    // below.
    const double seconds = format.value(QLatin1String("available_at")).toDouble(-1);
    // The upper bound keeps the qint64 conversion below far from overflow.
    constexpr double year3000 = 32'503'680'000.0;
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > year3000)
        return std::nullopt;
    // Fractions of a second are dropped by the conversion.
    return QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
}

bool isFetchable(const QUrl& url) {
    return url.isValid() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

void appendTracks(QList<YouTubeCaptionTrack>& tracks, const QJsonObject& languages,
                  bool generated) {
    // QJsonObject keeps its keys sorted, so tracks come in language-code order within each call.
    for (auto it = languages.begin(); it != languages.end(); ++it) {
        const QJsonArray offered = it.value().toArray();
        // A language with an empty format list adds nothing; the track's name comes from the first
        // offered format only.
        if (!offered.isEmpty())
            tracks << YouTubeCaptionTrack{
                it.key(), offered.first().toObject().value(QLatin1String("name")).toString(),
                generated, QString()};
    }
}
} // namespace

std::optional<YouTubeSearchResult> YtDlpJson::videoDetails(const QJsonObject& video) {
    const QString id = video.value(QLatin1String("id")).toString();
    // Without an id the entry is dropped; any title and author still go through single-line
    // cleaning below.
    if (id.isEmpty())
        return std::nullopt;
    return YouTubeSearchResult{id,
                               singleLineText(video.value(QLatin1String("title")).toString()),
                               author(video),
                               duration(video),
                               thumbnails(id, video),
                               isLive(video)};
}

QList<YouTubeSearchResult> YtDlpJson::searchResults(const QJsonObject& playlist) {
    QList<YouTubeSearchResult> results;
    // Entries that are not objects read as empty objects and, having no id, are dropped by
    // videoDetails.
    for (const QJsonValue& value : playlist.value(QLatin1String("entries")).toArray())
        if (std::optional<YouTubeSearchResult> video = videoDetails(value.toObject()))
            results << std::move(*video);
    return results;
}

QList<YouTubeAudioStream> YtDlpJson::audioStreams(const QJsonObject& video) {
    QList<YouTubeAudioStream> streams;
    for (const QJsonValue& value : video.value(QLatin1String("formats")).toArray()) {
        const QJsonObject format = value.toObject();
        // A format is kept only when its url is empty or http(s), it has an audio codec, and its
        // "vcodec" is exactly "none"; a missing vcodec reads as empty text and so drops the
        // format.
        const QUrl url(format.value(QLatin1String("url")).toString());
        // An empty address is kept so that the caller sees it; another scheme is never fetched.
        if ((!url.isEmpty() && !isFetchable(url)) || !hasCodec(format, QLatin1String("acodec")) ||
            format.value(QLatin1String("vcodec")).toString() != QLatin1String("none"))
            continue;
        // The fields follow YouTubeAudioStream's declaration order; the container is the raw "ext"
        // text and may be empty.
        streams << YouTubeAudioStream{url,
                                      sizeOf(format),
                                      bitrateOf(format),
                                      languagePreferenceOf(format),
                                      headersOf(format),
                                      availableAtOf(format),
                                      format.value(QLatin1String("ext")).toString()};
    }
    return streams;
}

// Manual tracks come before generated ones. A language found in both objects yields two tracks,
// one of each kind.
QList<YouTubeCaptionTrack> YtDlpJson::captionTracks(const QJsonObject& video) {
    QList<YouTubeCaptionTrack> tracks;
    appendTracks(tracks, video.value(QLatin1String("subtitles")).toObject(), false);
    appendTracks(tracks, video.value(QLatin1String("automatic_captions")).toObject(), true);
    return tracks;
}
