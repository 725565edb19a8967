#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

// One answer of a Google REST endpoint: the HTTP status (0 when no answer arrived), the JSON
// object it carried (empty when none or unreadable) and, for a transport failure, its code.
struct RestReply {
    int status = 0;
    QJsonObject body;
    bool bodyIsJson = false;
    QNetworkReply::NetworkError transportError = QNetworkReply::NoError;
    // The answer passed kMaxJsonAnswerBytes and was cut off unread (status 0).
    bool tooLarge = false;

    bool reachedServer() const { return status != 0; }
    bool isSuccess() const { return status >= 200 && status < 300 && bodyIsJson; }
    // The service's error code, e.g. "EMAIL_EXISTS" or "PERMISSION_DENIED"; empty when none.
    QString errorCode() const;

    // The reply of an answer with this status and body.
    static RestReply answered(int status, const QByteArray& body);
    // Sends and waits; never fails by itself, every outcome is described by the reply.
    static QCoro::Task<RestReply> send(QNetworkAccessManager& network, QNetworkRequest request,
                                       QByteArray verb, QByteArray body = {});
};
