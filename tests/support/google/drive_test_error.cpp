/*
 * Builds the JSON error body that the Drive test servers send. One detail entry (domain, reason,
 * message) goes under "errors", and the HTTP status and message go under "error". The response is
 * sent with that status.
 */
#include "drive_test_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

HttpResponse driveError(int status, const QString& message, const QString& reason,
                        const QString& location) {
    QJsonObject detail{{QStringLiteral("domain"), QStringLiteral("global")},
                       {QStringLiteral("reason"), reason},
                       {QStringLiteral("message"), message}};
    // If the location is empty, both locationType and location are left out.
    if (!location.isEmpty()) {
        detail.insert(QStringLiteral("locationType"), QStringLiteral("parameter"));
        detail.insert(QStringLiteral("location"), location);
    }
    const QJsonObject error{{QStringLiteral("code"), status},
                            {QStringLiteral("message"), message},
                            {QStringLiteral("errors"), QJsonArray{detail}}};
    return HttpResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}).toJson(),
                              status);
}
