/*
 * Sends GET requests to LRCLIB and turns their answers into records: get and search build their
 * query parameters and hand them to fetch, then parse the body as JSON. fetch sends the request
 * through the client's one network manager and reads the body under a size bound and a single-shot
 * timer that aborts the reply. Only status 200 or 404 gets past fetch. A timeout, a failed bounded
 * read, a reply without an HTTP status or any other status becomes a PlatformError.
 */
#include "lrclib_client.h"

#include "common/bounded_reply.h"

#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace {

// Hands the reply to deleteLater when fetch's unique_ptr releases it, rather than deleting it
// directly.
struct LaterDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

std::unexpected<PlatformError> unreadableAnswer() {
    return platformError(QStringLiteral("LRCLIB's answer could not be read."));
}

// Every character outside the unreserved set is escaped, so that a "+" or "&" in a title reaches
// the server as itself.
QString encodedQuery(const QList<std::pair<QString, QString>>& parameters) {
    QStringList pairs;
    // Names go out as given and only values are encoded, e.g. a title "Rock & Roll" becomes
    // "Rock%20%26%20Roll".
    for (const auto& [name, value] : parameters)
        pairs << name + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    return pairs.join(QLatin1Char('&'));
}

} // namespace

QUrl LrclibClient::defaultBase() {
    return QUrl(QStringLiteral("https://lrclib.net"));
}

LrclibClient::LrclibClient(QUrl base, QByteArray userAgent, std::chrono::milliseconds timeout,
                           qint64 maxAnswerBytes)
    : m_base(std::move(base))
    , m_userAgent(std::move(userAgent))
    , m_timeout(timeout)
    , m_maxAnswerBytes(maxAnswerBytes) {}

QCoro::Task<Outcome<std::optional<LrclibRecord>>> LrclibClient::get(LrclibQuery query) {
    Parameters parameters{{QStringLiteral("track_name"), query.trackName},
                          {QStringLiteral("artist_name"), query.artistName}};
    if (!query.albumName.isEmpty())
        parameters.append({QStringLiteral("album_name"), query.albumName});
    // A duration of 0 is sent too: only whether the optional is set decides.
    if (query.durationSeconds)
        parameters.append({QStringLiteral("duration"), QString::number(*query.durationSeconds)});
    const Outcome<Answer> answer = co_await fetch(QStringLiteral("/api/get"), parameters);
    if (!answer)
        co_return std::unexpected(answer.error());
    // 404 is the only status besides 200 that fetch lets through, so here it means no record for
    // this signature, not a failure.
    if (answer->status == 404)
        co_return std::optional<LrclibRecord>();
    // A body that is not a JSON object yields an empty object, whose missing id makes fromJson
    // refuse it, so it is reported as unreadable.
    const QJsonDocument document = QJsonDocument::fromJson(answer->body);
    std::optional<LrclibRecord> record = LrclibRecord::fromJson(document.object());
    if (!record)
        co_return unreadableAnswer();
    co_return record;
}

QCoro::Task<Outcome<QList<LrclibRecord>>> LrclibClient::search(LrclibQuery query) {
    Parameters parameters{{QStringLiteral("track_name"), query.trackName}};
    if (!query.artistName.isEmpty())
        parameters.append({QStringLiteral("artist_name"), query.artistName});
    const Outcome<Answer> answer = co_await fetch(QStringLiteral("/api/search"), parameters);
    if (!answer)
        co_return std::unexpected(answer.error());
    const QJsonDocument document = QJsonDocument::fromJson(answer->body);
    // A 404 from search also gets through fetch; its body is read like any other, and if it is not
    // a JSON array the answer is unreadable.
    if (!document.isArray())
        co_return unreadableAnswer();
    QList<LrclibRecord> records;
    const QJsonArray entries = document.array();
    // Entries that are not objects or have no numeric id are skipped, and the others are kept.
    for (const QJsonValue& entry : entries)
        if (std::optional<LrclibRecord> record = LrclibRecord::fromJson(entry.toObject()))
            records << std::move(*record);
    co_return records;
}

// The answer of a GET: its status is 200, or 404 for a missing record; anything else is an
// error of the service.
QCoro::Task<Outcome<LrclibClient::Answer>> LrclibClient::fetch(QString path,
                                                               Parameters parameters) {
    QUrl url = m_base;
    QString basePath = m_base.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    url.setQuery(encodedQuery(parameters), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    request.setRawHeader("Accept", "application/json");

    const std::unique_ptr<QNetworkReply, LaterDeleter> reply(m_network.get(request));
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    // The lambda holds timedOut by reference. The timer lives in this frame and is stopped after
    // the read, so the lambda cannot run after the frame ends. The flag is tested before the body,
    // so a timeout is reported as one.
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&timedOut, r = reply.get()] {
        timedOut = true;
        r->abort();
    });
    deadline.start(m_timeout);
    Outcome<QByteArray> body = co_await readBoundedBody(*reply, m_maxAnswerBytes);
    // Stopped as soon as the read ends, so a late timeout cannot abort a finished reply or set the
    // flag.
    deadline.stop();

    if (timedOut)
        co_return platformError(QStringLiteral("LRCLIB did not answer in time."));
    // Any failed bounded read is worded as an oversized answer, e.g. "larger than 2 MiB" with the
    // default bound.
    if (!body)
        co_return platformError(QStringLiteral("LRCLIB's answer is larger than %1.")
                                    .arg(QLocale::c().formattedDataSize(m_maxAnswerBytes, 0)));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means the attribute was missing: no HTTP answer came back, so the reply's own error
    // text is given.
    if (status == 0)
        co_return platformError(QStringLiteral("LRCLIB could not be reached: ") +
                                reply->errorString() + QLatin1Char('.'));
    if (status != 200 && status != 404)
        co_return platformError(QStringLiteral("LRCLIB answered with HTTP status %1.").arg(status));
    co_return Answer{status, std::move(*body)};
}
