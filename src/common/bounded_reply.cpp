/*
 * Reads a reply's body under a size cap: one check runs on each header change and each arrival of
 * bytes, aborts the reply once the cap is passed, and turns that into an error.
 */
#include "bounded_reply.h"

#include <QCoroNetworkReply>
#include <QLocale>
#include <QNetworkReply>

QCoro::Task<Outcome<QByteArray>> readBoundedBody(QNetworkReply& reply, qint64 maxBytes) {
    bool tooLarge = false;
    const auto check = [&reply, &tooLarge, maxBytes] {
        const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
        if (!tooLarge && (reply.bytesAvailable() > maxBytes ||
                          (announced.isValid() && announced.toLongLong() > maxBytes))) {
            tooLarge = true;
            reply.abort();
        }
    };
    const QMetaObject::Connection onHeaders =
        QObject::connect(&reply, &QNetworkReply::metaDataChanged, &reply, check);
    const QMetaObject::Connection onBytes =
        QObject::connect(&reply, &QNetworkReply::readyRead, &reply, check);
    // Runs once at the start, since headers or bytes may already have arrived before the
    // connections were made.
    check();
    if (!reply.isFinished())
        co_await qCoro(&reply).waitForFinished();
    QObject::disconnect(onHeaders);
    QObject::disconnect(onBytes);
    // A last check measures the finished body as it stands, whatever the signals saw.
    check();
    if (tooLarge)
        co_return platformError(QStringLiteral("The server's answer is larger than %1.")
                                    .arg(QLocale::c().formattedDataSize(maxBytes, 0)));
    co_return reply.readAll();
}
