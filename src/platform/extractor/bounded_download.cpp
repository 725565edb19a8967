/*
 * Runs one HTTP GET into a memory buffer or a file, with limits on size and stall time. fetch puts
 * two handlers on the reply. On metaDataChanged, it aborts when the announced length exceeds
 * maxBytes. On readyRead, it writes each chunk to the sink, hashes it and reports progress,
 * aborting on overflow or a short write. After the reply finishes, the first recorded failure
 * wins, then Qt's network error, then any mismatch between the announced length and the bytes
 * received. toFile wraps fetch with opening and flushing the file, and removes the file on
 * failure.
 */
#include "bounded_download.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QFile>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        // Disconnects first so that abort() cannot reach the handlers, which capture fetch's
        // locals, after those locals are destroyed.
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->abort();
        reply->deleteLater();
    }
};

QString cutSentence(const QString& host) {
    return host + QStringLiteral(" ended the transfer before the whole file had arrived.");
}

// The reason a failed reply gives, by the server's host only (Qt's own texts carry addresses).
QString failureSentence(const QNetworkReply& reply, const QString& host) {
    // Qt fails a reply for a status of 400 and above; below that, the transfer itself broke.
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A missing status converts to 0, so only real HTTP errors take this branch.
    if (status.toInt() >= 400) {
        const QString reason =
            reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return host + QStringLiteral(" answered ") + QString::number(status.toInt()) +
               (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason) + QLatin1Char('.');
    }
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("the connection to ") + host + QStringLiteral(" was refused.");
    case QNetworkReply::HostNotFoundError:
        return host + QStringLiteral(" was not found (is the computer online?).");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return host + QStringLiteral(" stopped answering.");
    case QNetworkReply::RemoteHostClosedError:
        return cutSentence(host);
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("the secure connection to ") + host + QStringLiteral(" failed.");
    default:
        return QStringLiteral("the transfer from ") + host +
               QStringLiteral(" failed (network error %1).").arg(int(reply.error()));
    }
}

QString tooLargeSentence(const QString& host, qint64 maxBytes) {
    return host + QStringLiteral(" offered more than the ") +
           QLocale::c().formattedDataSize(maxBytes, 0, QLocale::DataSizeTraditionalFormat) +
           QStringLiteral(" a download may have.");
}
} // namespace

BoundedDownload::BoundedDownload(QNetworkAccessManager& network,
                                 std::chrono::milliseconds stallTimeout)
    : m_network(network)
    , m_stallTimeout(stallTimeout) {}

QCoro::Task<Outcome<DownloadedBody>> BoundedDownload::toMemory(QUrl url, qint64 maxBytes) {
    QBuffer buffer;
    // The buffer lives in this frame, so its bytes are returned only after fetch has finished.
    buffer.open(QIODevice::WriteOnly);
    const Outcome<Sha256Digest> digest = co_await fetch(std::move(url), buffer, maxBytes, {});
    if (!digest)
        co_return std::unexpected(digest.error());
    co_return DownloadedBody{buffer.data()};
}

QCoro::Task<Outcome<Sha256Digest>> BoundedDownload::toFile(QUrl url, QString path, qint64 maxBytes,
                                                           Progress progress) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        co_return platformError(QStringLiteral("the file ") + path +
                                QStringLiteral(" could not be written (") + file.errorString() +
                                QStringLiteral(")."));
    Outcome<Sha256Digest> digest =
        co_await fetch(std::move(url), file, maxBytes, std::move(progress));
    if (digest && !file.flush())
        digest = platformError(QStringLiteral("the file ") + path +
                               QStringLiteral(" could not be written (") + file.errorString() +
                               QStringLiteral(")."));
    file.close();
    if (!digest)
        file.remove();
    co_return digest;
}

QCoro::Task<Outcome<Sha256Digest>> BoundedDownload::fetch(QUrl url, QIODevice& sink,
                                                          qint64 maxBytes, Progress progress) {
    const QString host = url.host().isEmpty() ? QStringLiteral("the server") : url.host();
    QNetworkRequest request(url);
    // Follows redirects, except those from HTTPS to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // Compressed bodies would make the announced length differ from the bytes received.
    request.setRawHeader("Accept-Encoding", "identity");
    // Qt's transfer timeout counts from the last data received, so it ends a stalled transfer but
    // not a slow one.
    request.setTransferTimeout(static_cast<int>(m_stallTimeout.count()));
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(m_network.get(request));

    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 received = 0;
    QString failure;
    // Keeps only the first reason, because abort() then makes the reply report an error of its
    // own.
    const auto fail = [&](QString why) {
        if (failure.isEmpty())
            failure = std::move(why);
        reply->abort();
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            fail(tooLargeSentence(host, maxBytes));
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        const QByteArray chunk = reply->readAll();
        // Checks before writing, so the sink never holds more than maxBytes, even when the server
        // announced no length.
        if (received + chunk.size() > maxBytes)
            return fail(tooLargeSentence(host, maxBytes));
        if (sink.write(chunk) != chunk.size())
            return fail(QStringLiteral("the download could not be saved (") + sink.errorString() +
                        QStringLiteral(")."));
        hash.addData(chunk);
        received += chunk.size();
        if (progress) {
            const QVariant total = reply->header(QNetworkRequest::ContentLengthHeader);
            // The total is -1 when the server announced no length.
            progress(received, total.isValid() ? total.toLongLong() : -1);
        }
    });
    // The handlers capture locals of this frame, which stays suspended here until the reply has
    // finished.
    if (!reply->isFinished())
        co_await qCoro(reply.get()).waitForFinished();

    if (failure.isEmpty() && reply->error() != QNetworkReply::NoError)
        failure = failureSentence(*reply, host);
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // Catches a connection that closed early without an error, e.g. 1000 bytes announced but only
    // 600 received.
    if (failure.isEmpty() && announced.isValid() && announced.toLongLong() != received)
        failure = cutSentence(host);
    if (!failure.isEmpty())
        co_return platformError(std::move(failure));
    // The digest is the lowercase hex text of the SHA-256.
    co_return Sha256Digest{hash.result().toHex()};
}
