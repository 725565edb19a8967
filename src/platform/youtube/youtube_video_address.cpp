/*
 * Turns text the user typed into an 11-character video id and builds the watch page back from an
 * id. The text may be a bare id, or a watch page on a YouTube host or a youtu.be short link over
 * http or https.
 */
#include "youtube_video_address.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {
bool isVideoId(const QString& text) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{11}")));
    return pattern.match(text).hasMatch();
}

bool isWatchHost(const QString& host) {
    return host == QLatin1String("youtube.com") || host == QLatin1String("www.youtube.com") ||
           host == QLatin1String("m.youtube.com") || host == QLatin1String("music.youtube.com");
}
} // namespace

std::optional<QString> YouTubeVideoAddress::videoId(const QString& text) {
    // A bare id is tried first, so such text never goes through URL parsing.
    if (isVideoId(text))
        return text;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return std::nullopt;
    const QString host = url.host().toLower();
    QString id;
    if (isWatchHost(host) && url.path() == QLatin1String("/watch"))
        id = QUrlQuery(url).queryItemValue(QStringLiteral("v"));
    else if (host == QLatin1String("youtu.be"))
        id = url.path().mid(1);
    // An empty id, from a host or path that matched neither form, fails here too, as does a watch
    // page with a missing or malformed "v".
    if (!isVideoId(id))
        return std::nullopt;
    return id;
}

QString YouTubeVideoAddress::watchUrl(const QString& videoId) {
    return QStringLiteral("https://www.youtube.com/watch?v=") + videoId;
}
