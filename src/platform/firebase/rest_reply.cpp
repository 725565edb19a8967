/*
 * Turns one HTTP exchange with a Google REST service into a RestReply. send issues the request and
 * reads at most kMaxJsonAnswerBytes. It then either reports why no answer came or hands the status
 * and bytes to answered, which parses the JSON object. errorCode later reads the service's error
 * from that object.
 */
#include "rest_reply.h"

#include "common/bounded_reply.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QRegularExpression>

#include <memory>

QString RestReply::errorCode() const {
    const QJsonObject error = body.value(QLatin1String("error")).toObject();
    // identitytoolkit and securetoken put their code first in "message" ("WEAK_PASSWORD : ..."),
    // other services a sentence; "status" is only the general kind ("INVALID_ARGUMENT").
    // Either must have that shape: it ends up in messages and the log.
    static const QRegularExpression codeShape(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z][A-Z0-9_]{0,63}")));
    const QString first =
        error.value(QLatin1String("message")).toString().section(QLatin1Char(' '), 0, 0);
    // A message such as "WEAK_PASSWORD : Password should be..." gives "WEAK_PASSWORD". A sentence
    // such as "Missing or insufficient permissions." starts with "Missing", which fails the shape,
    // so status is tried next.
    if (codeShape.match(first).hasMatch())
        return first;
    const QString status = error.value(QLatin1String("status")).toString();
    return codeShape.match(status).hasMatch() ? status : QString();
}

RestReply RestReply::answered(int status, const QByteArray& body) {
    RestReply answer;
    answer.status = status;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // A valid array or scalar also leaves bodyIsJson false, and object() then gives an empty body.
    answer.bodyIsJson = parseError.error == QJsonParseError::NoError && document.isObject();
    answer.body = document.object();
    return answer;
}

QCoro::Task<RestReply> RestReply::send(QNetworkAccessManager& network, QNetworkRequest request,
                                       QByteArray verb, QByteArray body) {
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        network.sendCustomRequest(request, verb, body), [](QNetworkReply* r) { r->deleteLater(); });
    const Outcome<QByteArray> bounded = co_await readBoundedBody(*reply, kMaxJsonAnswerBytes);
    // An answer cut off for size is treated as unanswered even when its headers arrived, so a
    // reply never pairs a status with a partial body.
    const int status =
        bounded ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    if (status == 0) {
        RestReply unanswered;
        unanswered.tooLarge = !bounded;
        unanswered.transportError = reply->error();
        co_return unanswered;
    }
    co_return answered(status, *bounded);
}
