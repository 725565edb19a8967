/*
 * Wires the messaging client into start-up and the console. initialize asks for permission and
 * then requests the token without keeping it. handleForegroundNotification sends every received or
 * app-opening message to print, which writes the notification body as one UTF-8 line.
 */
#include "firebase_notification_impl.h"

#include "zelto_player/features/notification/data/messaging_client.h"

#include <cstdio>

namespace {
// The token is never kept, shown or logged: only its request matters for delivery.
QCoro::Task<void> dropToken(QCoro::Task<Outcome<QString>> token) {
    co_await std::move(token);
}
} // namespace

FirebaseNotificationImpl::FirebaseNotificationImpl(MessagingClient& client, bool supportedDevice,
                                                   QIODevice* console, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_supportedDevice(supportedDevice)
    , m_console(console) {
    if (!m_console) {
        // Without a given console, stdout is wrapped in a QFile and written unbuffered, so each
        // body appears at once.
        m_standardOutput.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
        m_console = &m_standardOutput;
    }
}

QCoro::Task<Outcome<void>> FirebaseNotificationImpl::initialize() {
    if (!m_supportedDevice)
        co_return Outcome<void>();
    // The answer itself changes nothing; only a failing request ends start-up.
    const auto permission = co_await m_client.requestPermission();
    if (!permission)
        co_return std::unexpected(permission.error());
    // Not awaited: initialize reports success without waiting for the token request to end.
    dropToken(m_client.token());
    co_return Outcome<void>();
}

void FirebaseNotificationImpl::handleForegroundNotification() {
    connect(&m_client, &MessagingClient::messageReceived, this, &FirebaseNotificationImpl::print);
    connect(&m_client, &MessagingClient::messageOpenedApp, this, &FirebaseNotificationImpl::print);
}

void FirebaseNotificationImpl::print(const RemoteMessage& message) {
    if (message.notification && message.notification->body)
        m_console->write(message.notification->body->toUtf8() + '\n');
}
