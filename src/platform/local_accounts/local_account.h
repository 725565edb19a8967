#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// An account kept on this computer, as the app sees it (the password hash stays inside).
struct LocalAccount {
    QString userId;
    QString email; // as typed at sign-up, trimmed
    std::optional<QString> fullName;
    bool isPremium = false;
    QDateTime created; // UTC
    bool operator==(const LocalAccount&) const = default;
};
