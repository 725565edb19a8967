/*
 * Streams a Drive media download to a local file, hashing every chunk as it arrives. The outcome
 * is decided in order: a failed disk write, then a refused or cut reply, then a size or MD5
 * mismatch with the listing. Any failure deletes the file.
 */
#include "drive_media_download.h"

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

namespace {
// Drive's own sentences are not shown: the reply's status says enough.
QString failureOf(const QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no HTTP answer arrived, and 200 means the body broke off, so both get the
    // generic sentence; 403 gives "HTTP 403".
    return status != 0 && status != 200
               ? QStringLiteral("Google Drive refused the download (HTTP %1).").arg(status)
               : QStringLiteral("The download from Google Drive broke off.");
}
} // namespace

QCoro::Task<Outcome<void>> downloadDriveMedia(QNetworkAccessManager& network, MediaRequest media,
                                              QString path, qint64 size, QString md5Checksum) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        co_return platformError(QStringLiteral("The offline copy could not be written: ") +
                                file.errorString());
    QNetworkRequest request(media.url);
    for (const auto& [name, value] : media.headers)
        request.setRawHeader(name, value);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QCryptographicHash md5(QCryptographicHash::Md5);
    bool written = true;
    const auto drain = [&] {
        const QByteArray chunk = reply->readAll();
        md5.addData(chunk);
        // After the first short write, writing stops and the reply is aborted, which ends the
        // await below early. Hashing goes on regardless.
        if (written && file.write(chunk) != chunk.size()) {
            written = false;
            reply->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), drain);
    co_await reply.get();
    // Bytes that arrived after the last readyRead are taken here, before the file is closed and
    // measured.
    drain();
    file.close();

    const bool answered = reply->error() == QNetworkReply::NoError &&
                          reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    Outcome<void> outcome;
    if (!written)
        outcome = platformError(QStringLiteral("The offline copy could not be written: ") +
                                file.errorString());
    else if (!answered)
        outcome = platformError(failureOf(*reply));
    else if (file.size() != size ||
             QString::fromLatin1(md5.result().toHex()).compare(md5Checksum, Qt::CaseInsensitive) !=
                 0)
        outcome = platformError(
            QStringLiteral("The download from Google Drive differs from the listed file."));
    if (!outcome)
        file.remove();
    co_return outcome;
}
