#pragma once

#include "firebase_notification.h"

#include <QFile>
#include <QObject>

class MessagingClient;
struct RemoteMessage;

class FirebaseNotificationImpl final : public QObject, public FirebaseNotification {
    Q_OBJECT

public:
    // supportedDevice: whether the native Firebase client runs here
    // (DefaultFirebaseOptions::isSupportedDevice()). console: where message bodies are
    // printed; standard output when null.
    FirebaseNotificationImpl(MessagingClient& client, bool supportedDevice,
                             QIODevice* console = nullptr, QObject* parent = nullptr);

    QCoro::Task<Outcome<void>> initialize() override;
    void handleForegroundNotification() override;

private:
    void print(const RemoteMessage& message);

    MessagingClient& m_client;
    bool m_supportedDevice;
    QFile m_standardOutput;
    QIODevice* m_console;
};
