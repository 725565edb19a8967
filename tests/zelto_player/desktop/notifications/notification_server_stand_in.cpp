/*
 * Acts as the freedesktop.org notification server on a session-bus connection of its own, so a
 * test can see what a client sends and can act as the user. Construction opens the named
 * connection. start() exports the object's slots and signals at the fixed path and then claims the
 * service name. The destructor undoes both and drops the connection. Notify records each call and
 * returns an id, while invoke and dismiss emit the signals a server sends when the user clicks or
 * closes a notification.
 */
#include "notification_server_stand_in.h"

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

// The separately named connection keeps this object apart from the process's default session
// connection, which the notifier under test talks through.
NotificationServerStandIn::NotificationServerStandIn(bool withActions)
    : m_withActions(withActions)
    , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                          QStringLiteral("notification-server-stand-in"))) {}

NotificationServerStandIn::~NotificationServerStandIn() {
    m_bus.unregisterObject(kPath);
    m_bus.unregisterService(kService);
    // The connection was opened under a name, so it is released by that same name.
    QDBusConnection::disconnectFromBus(m_bus.name());
}

bool NotificationServerStandIn::start() {
    // Registration is skipped if the bus is unreachable, and the name is claimed only after the
    // object is exported, so a client that finds the name also finds the interface.
    return m_bus.isConnected() &&
           m_bus.registerObject(
               kPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
           m_bus.registerService(kService);
}

QStringList NotificationServerStandIn::GetCapabilities() const {
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("body-markup")};
    if (m_withActions)
        capabilities << QStringLiteral("actions");
    return capabilities;
}

uint NotificationServerStandIn::Notify(const QString& appName, uint replacesId,
                                       const QString& appIcon, const QString& summary,
                                       const QString& body, const QStringList& actions,
                                       const QVariantMap& hints, int) {
    // A nonzero replacesId is echoed back; otherwise the counter is pre-incremented, so ids start
    // at 1. Example: two fresh calls return 1 and 2, then a call replacing 1 returns 1 and the
    // counter stays at 2.
    const uint id = replacesId != 0 ? replacesId : ++m_lastId;
    m_received.append({appName, replacesId, appIcon, summary, body, actions, hints, id});
    return id;
}

void NotificationServerStandIn::CloseNotification(uint id) {
    // Under the notification spec, reason 3 means the notification was closed by a call to
    // CloseNotification, and reason 2 (in dismiss) means the user dismissed it.
    Q_EMIT NotificationClosed(id, 3);
}

QString NotificationServerStandIn::GetServerInformation(QString& vendor, QString& version,
                                                        QString& specVersion) const {
    vendor = QStringLiteral("zelto tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("notification stand-in");
}

void NotificationServerStandIn::invoke(uint id, const QString& action) {
    Q_EMIT ActionInvoked(id, action);
}

void NotificationServerStandIn::dismiss(uint id) {
    Q_EMIT NotificationClosed(id, 2);
}
