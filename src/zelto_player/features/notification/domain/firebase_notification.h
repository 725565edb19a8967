#pragma once

#include "common/platform_error.h"

#include <QCoroTask>

// Push messages from Firebase Cloud Messaging.
class FirebaseNotification {
public:
    virtual ~FirebaseNotification() = default;

    // Asks for permission to notify and registers the device, where push is supported.
    virtual QCoro::Task<Outcome<void>> initialize() = 0;
    // Prints the body of each incoming message's notification to the console.
    virtual void handleForegroundNotification() = 0;
};
