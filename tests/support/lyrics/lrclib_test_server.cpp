/*
 * Answers LRCLIB's get and search endpoints from an in-memory list of records, scanned in the
 * order add put them in. A record's id is its index plus kFirstId, and json() renders a record the
 * same way for both endpoints. error() shapes each failure as an object of code, name and message.
 * stall() swaps both routes for raw handlers that never answer.
 */
#include "lrclib_test_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kFirstId = 3396226;
constexpr int kSearchLimit = 20;

// A query value as a form decoder reads it: "+" is a space, then %XX escapes.
QString formValue(const HttpRequest& request, const QString& name) {
    // Taken fully encoded so that "+" can become a space before %XX is decoded; decoding first
    // would also turn an escaped %2B into a space. Example: "AC%2FDC+Live" gives "AC/DC Live".
    QString raw = request.query.queryItemValue(name, QUrl::FullyEncoded);
    raw.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(raw.toUtf8()).trimmed();
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Every word of the query appears in the text.
bool hasWords(const QString& text, const QString& query) {
    // Words are runs of letters, digits and underscores. An empty query has none and so matches
    // any text, and words match as substrings, so "love" matches "Lovely".
    static const QRegularExpression separators(QStringLiteral("[^\\w]+"));
    const QStringList words = query.toLower().split(separators, Qt::SkipEmptyParts);
    const QString haystack = text.toLower();
    return std::all_of(words.cbegin(), words.cend(),
                       [&haystack](const QString& word) { return haystack.contains(word); });
}

HttpResponse error(int status, const char* name, const char* message) {
    return HttpResponse::json(
        QJsonDocument(QJsonObject{{QStringLiteral("code"), status},
                                  {QStringLiteral("name"), QString::fromLatin1(name)},
                                  {QStringLiteral("message"), QString::fromLatin1(message)}})
            .toJson(QJsonDocument::Compact),
        status);
}

} // namespace

LrclibTestServer::LrclibTestServer() {
    m_http.route("GET", "/api/get", [this](const HttpRequest& request) { return get(request); });
    m_http.route("GET", "/api/search",
                 [this](const HttpRequest& request) { return search(request); });
}

qint64 LrclibTestServer::add(Record record) {
    m_records << std::move(record);
    // Example: the third record added returns kFirstId + 2, the id json() gives it.
    return kFirstId + m_records.size() - 1;
}

void LrclibTestServer::stall() {
    // Raw routes are checked before exact ones, so these take over; the requests are still
    // recorded.
    for (const QByteArray& path : {QByteArrayLiteral("/api/get"), QByteArrayLiteral("/api/search")})
        m_http.routeRaw("GET", path, [](const HttpRequest&, QTcpSocket*) {});
}

QJsonObject LrclibTestServer::json(qsizetype index) const {
    const Record& record = m_records.at(index);
    const auto lyrics = [](const std::optional<QString>& text) {
        return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
    };
    // A record with neither kind of lyrics is reported as instrumental, and a kind that is missing
    // becomes JSON null.
    return {{QStringLiteral("id"), kFirstId + index},
            {QStringLiteral("trackName"), record.trackName},
            {QStringLiteral("artistName"), record.artistName},
            {QStringLiteral("albumName"), record.albumName},
            {QStringLiteral("duration"), record.duration},
            {QStringLiteral("instrumental"), !record.plainLyrics && !record.syncedLyrics},
            {QStringLiteral("plainLyrics"), lyrics(record.plainLyrics)},
            {QStringLiteral("syncedLyrics"), lyrics(record.syncedLyrics)}};
}

HttpResponse LrclibTestServer::get(const HttpRequest& request) const {
    const QString track = formValue(request, QStringLiteral("track_name"));
    const QString artist = formValue(request, QStringLiteral("artist_name"));
    const QString album = formValue(request, QStringLiteral("album_name"));
    const QString duration = formValue(request, QStringLiteral("duration"));
    if (track.isEmpty() || artist.isEmpty())
        return error(400, "QueryParamsMissing", "track_name and artist_name are required");
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        const Record& record = m_records.at(i);
        if (!sameName(record.trackName, track) || !sameName(record.artistName, artist))
            continue;
        if (!album.isEmpty() && !sameName(record.albumName, album))
            continue;
        // The window is inclusive: a record of 185 s matches 187 but not 187.5, and a duration
        // that does not parse counts as 0.
        if (!duration.isEmpty() && std::abs(record.duration - duration.toDouble()) > 2)
            continue;
        // The first match in add order wins.
        return HttpResponse::json(QJsonDocument(json(i)).toJson(QJsonDocument::Compact));
    }
    return error(404, "TrackNotFound", "Failed to find specified track");
}

HttpResponse LrclibTestServer::search(const HttpRequest& request) const {
    const QString q = formValue(request, QStringLiteral("q"));
    const QString track = formValue(request, QStringLiteral("track_name"));
    const QString artist = formValue(request, QStringLiteral("artist_name"));
    const QString album = formValue(request, QStringLiteral("album_name"));
    if (q.isEmpty() && track.isEmpty())
        return error(400, "QueryParamsMissing", "q or track_name is required");
    QJsonArray found;
    for (qsizetype i = 0; i < m_records.size() && found.size() < kSearchLimit; ++i) {
        const Record& record = m_records.at(i);
        // When q is given, the field filters are ignored; otherwise an empty artist or album
        // filter matches every record.
        const bool matches =
            q.isEmpty()
                ? hasWords(record.trackName, track) && hasWords(record.artistName, artist) &&
                      hasWords(record.albumName, album)
                : hasWords(record.trackName + u' ' + record.artistName + u' ' + record.albumName,
                           q);
        if (matches)
            found.append(json(i));
    }
    // No match still answers 200, with an empty array.
    return HttpResponse::json(QJsonDocument(found).toJson(QJsonDocument::Compact));
}
