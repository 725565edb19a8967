/*
 * Pulls a remote stream through consecutive HTTP Range requests, reading one QNetworkReply at a
 * time while the following range is already requested. next() drives everything. It opens a reply
 * at m_offset when none is open, lets acceptHeaders() check the status and Content-Range once they
 * arrive, and hands out at most kChunkBytes per call. When a reply finishes, finishRange() chooses
 * between ending, failing, moving to the prefetched reply, or leaving next() to ask again from
 * m_offset. Reply signals resume the suspended next() through wake(), and fail() drops both
 * replies and keeps the error so every later call repeats it.
 */
#include "http_range_byte_stream.h"

#include "reply_error_text.h"

#include "common/logging.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace {
// No byte for this long means the connection has stalled.
constexpr int kStallTimeoutMs = 30000;
// Small enough to stay in the processor's cache between the read and the reader's write.
constexpr qint64 kChunkBytes = 256 * 1024;

struct ContentRange {
    qint64 first = -1;
    qint64 total = -1;
};

// "bytes 0-1048575/5000000" gives first 0 and total 5000000, and a total of "*" gives -1. A header
// that does not match gives first -1, which never equals a range start, so acceptHeaders() fails.
ContentRange parseContentRange(const QByteArray& header) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("bytes (\\d+)-(\\d+)/(\\d+|\\*)")));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(header.trimmed()));
    if (!match.hasMatch())
        return {};
    const QString total = match.captured(3);
    return {match.captured(1).toLongLong(), total == QLatin1String("*") ? -1 : total.toLongLong()};
}
} // namespace

void HttpRangeByteStream::ReplyDeleter::operator()(QNetworkReply* reply) const {
    // abort() can emit finished. Disconnecting first keeps that signal from reaching wake() of a
    // stream that is dropping this reply.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->abort();
    reply->deleteLater();
}

HttpRangeByteStream::HttpRangeByteStream(QNetworkAccessManager& network, QUrl url,
                                         qint64 rangeBytes, HttpHeaders headers)
    : m_network(network)
    , m_url(std::move(url))
    , m_rangeBytes(std::max<qint64>(rangeBytes, 1))
    , m_headers(std::move(headers)) {}

HttpRangeByteStream::~HttpRangeByteStream() = default;

HttpRangeByteStream::Reply HttpRangeByteStream::requestRange(qint64 from) {
    QNetworkRequest request(m_url);
    for (const auto& [name, value] : std::as_const(m_headers))
        request.setRawHeader(name, value);
    // With from 0 and rangeBytes 1048576, this asks for "bytes=0-1048575".
    request.setRawHeader("Range", "bytes=" + QByteArray::number(from) + '-' +
                                      QByteArray::number(from + m_rangeBytes - 1));
    // A transfer that makes no progress for this long is aborted and shows up as a reply error in
    // finishRange().
    request.setTransferTimeout(kStallTimeoutMs);
    Reply reply(m_network.get(request));
    // A reply may finish (or fail) without another readyRead, so both wake the reader.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [this] { wake(); });
    QObject::connect(reply.get(), &QNetworkReply::finished, reply.get(), [this] { wake(); });
    return reply;
}

void HttpRangeByteStream::startRange(Reply reply, qint64 from) {
    m_reply = std::move(reply);
    m_rangeStart = from;
    m_headersChecked = false;
}

void HttpRangeByteStream::wake() {
    // The handle is cleared before resuming, so a second signal cannot resume the same suspension
    // twice. With no waiter, nothing happens.
    if (const std::coroutine_handle<> waiting = std::exchange(m_waiting, {}))
        waiting.resume();
}

std::unexpected<PlatformError> HttpRangeByteStream::fail(QString message) {
    m_reply.reset();
    m_nextReply.reset();
    m_error = PlatformError{message};
    qCWarning(lcYouTube).noquote() << "audio stream failed:" << message;
    return platformError(std::move(message));
}

Outcome<void> HttpRangeByteStream::acceptHeaders() {
    if (m_headersChecked)
        return {};
    const QVariant statusAttribute = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid())
        return {}; // no answer yet: a transport error, if any, is seen when the reply finishes
    m_headersChecked = true;
    const int status = statusAttribute.toInt();
    // A 200 is accepted only for the first range. For a later range it falls through to the status
    // check and fails.
    if (status == 200 && m_rangeStart == 0) {
        m_wholeBody = true;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        m_total = length.isValid() ? length.toLongLong() : -1;
        return {};
    }
    if (status != 206)
        return fail(QStringLiteral("The audio stream answered with HTTP status %1.").arg(status));
    const ContentRange range = parseContentRange(m_reply->rawHeader("Content-Range"));
    if (range.first != m_rangeStart)
        return fail(QStringLiteral("The audio stream sent another part than the one asked for."));
    if (range.total >= 0)
        m_total = range.total;
    // The prefetch happens once the total is known and more remains. With a start of 0, rangeBytes
    // of 1 MiB and a total of 5 MiB, the range from 1 MiB is requested now; for the last range
    // nothing is.
    if (!m_nextReply && m_total >= 0 && m_rangeStart + m_rangeBytes < m_total)
        m_nextReply = requestRange(m_rangeStart + m_rangeBytes);
    return {};
}

Outcome<void> HttpRangeByteStream::finishRange() {
    if (m_reply->error() != QNetworkReply::NoError)
        return fail(QStringLiteral("The audio stream broke off: ") + replyErrorText(*m_reply));
    // Taken before the reply is reset, while m_rangeStart still describes this range.
    const bool progressed = m_offset > m_rangeStart;
    const qint64 rangeEnd = m_rangeStart + m_rangeBytes;
    m_reply.reset();
    if (m_wholeBody || (m_total >= 0 && m_offset >= m_total)) {
        if (m_total >= 0 && m_offset != m_total)
            return fail(QStringLiteral("The audio stream ended before all of its bytes came."));
        m_nextReply.reset();
        m_ended = true;
        return {};
    }
    // A finished range that gave no new byte fails, so empty answers cannot loop forever.
    // Otherwise the prefetched reply is used only when this range arrived whole, with m_offset at
    // its end. After a short range the prefetch is dropped, and next() asks again from m_offset.
    if (!progressed)
        return fail(QStringLiteral("The audio stream stopped sending bytes."));
    // A range that came short is asked for again from where it stopped.
    if (m_nextReply && m_offset == rangeEnd)
        startRange(std::exchange(m_nextReply, {}), rangeEnd);
    else
        m_nextReply.reset();
    return {};
}

QCoro::Task<Outcome<YouTubeChunk>> HttpRangeByteStream::next() {
    for (;;) {
        if (m_error)
            co_return std::unexpected(*m_error);
        if (m_ended)
            co_return YouTubeChunk{};
        // No reply is open on the first call and after a short range, so a range is requested from
        // m_offset.
        if (!m_reply)
            startRange(requestRange(m_offset), m_offset);
        if (auto accepted = acceptHeaders(); !accepted)
            co_return std::unexpected(accepted.error());
        if (const qint64 available = m_reply->bytesAvailable(); available > 0) {
            // The buffer is handed out shared; once the reader has let go of the last chunk,
            // resizing it reuses the same memory instead of allocating afresh.
            m_buffer.resize(std::min(available, kChunkBytes));
            const qint64 read = m_reply->read(m_buffer.data(), m_buffer.size());
            if (read <= 0)
                co_return fail(QStringLiteral("The audio stream could not be read."));
            m_buffer.truncate(read);
            m_offset += read;
            co_return YouTubeChunk{m_buffer};
        }
        // Checked only after every buffered byte has been handed out, so none is lost when the
        // reply is finished.
        if (m_reply->isFinished()) {
            if (auto finished = finishRange(); !finished)
                co_return std::unexpected(finished.error());
            continue;
        }
        // Resumed by wake() when the reply signals readyRead or finished, and the loop then looks
        // again.
        co_await Wakeup{*this};
    }
}
