#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The visible part of a push message.
struct RemoteNotification {
    std::optional<QString> title;
    std::optional<QString> body;
};

// A push message: a notification part, a data part, or both.
struct RemoteMessage {
    std::optional<RemoteNotification> notification;
    QVariantMap data;
};
