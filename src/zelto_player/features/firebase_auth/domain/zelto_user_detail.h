#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The signed-in user's profile. Only the name is ever filled in; the other two are reserved.
struct ZeltoUserDetail {
    QString fullName;
    std::optional<QDateTime> accountCreated;
    std::optional<bool> zeltoUser;

    // {"fullName": ..., "accountCreated": ..., "zeltoUser": ...} in that order, null when absent.
    QByteArray toJson() const;
    bool operator==(const ZeltoUserDetail&) const = default;
};
