#include "rest_reply.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>

#include <memory>

QString RestReply::errorCode() const {
    const QJsonObject error = body.value(QLatin1String("error")).toObject();
    const QString status = error.value(QLatin1String("status")).toString();
    // identitytoolkit puts its code in "message", sometimes followed by " : detail".
    const QString message = error.value(QLatin1String("message")).toString();
    return status.isEmpty() ? message.section(QLatin1Char(' '), 0, 0) : status;
}

QCoro::Task<RestReply> RestReply::send(QNetworkAccessManager& network, QNetworkRequest request,
                                       QByteArray verb, QByteArray body) {
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        network.sendCustomRequest(request, verb, body), [](QNetworkReply* r) { r->deleteLater(); });
    co_await reply.get();
    RestReply answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (answer.status == 0) {
        answer.transportError = reply->error();
        co_return answer;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &parseError);
    answer.bodyIsJson = parseError.error == QJsonParseError::NoError && document.isObject();
    answer.body = document.object();
    co_return answer;
}
