#pragma once

#include <QDateTime>
#include <QString>

// What the client keeps of a sign-in: who, the identity token, how to renew it and until when.
struct FirebaseToken {
    QString userId;
    QString idToken;
    QString refreshToken;
    QDateTime expiry;

    bool hasExpired(const QDateTime& now = QDateTime::currentDateTime()) const {
        return !expiry.isValid() || expiry <= now;
    }
    bool operator==(const FirebaseToken&) const = default;
};
