#pragma once

#include "common/platform_error.h"
#include "remote_message.h"

#include <QCoroTask>
#include <QObject>

// The platform's push-messaging client.
class MessagingClient : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Asks the user to allow notifications (alerts, badges and sounds).
    virtual QCoro::Task<Outcome<void>> requestPermission() = 0;
    // The device's registration token for push delivery.
    virtual QCoro::Task<Outcome<QString>> token() = 0;

Q_SIGNALS:
    // A message that arrived while the program is in the foreground.
    void messageReceived(const RemoteMessage& message);
    // A message whose notification the user tapped to open the program.
    void messageOpenedApp(const RemoteMessage& message);
};
