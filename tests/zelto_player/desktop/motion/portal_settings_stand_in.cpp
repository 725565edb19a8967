/*
 * Serves the portal Settings interface on its own named connection to the session bus. Settings
 * live in a hash keyed by group and key, Read answers them over D-Bus, and change also emits
 * SettingChanged. Values may be set before start so they are already there for the first Read. The
 * destructor gives back the object path and the name, so the next instance can take them again.
 */
#include "portal_settings_stand_in.h"

#include <QDBusMessage>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The newline keeps apart pairs that plain joining would merge, as long as no group or key
// contains one.
QString settingName(const QString& group, const QString& key) {
    return group + QLatin1Char('\n') + key;
}
} // namespace

PortalSettingsStandIn::PortalSettingsStandIn()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                          QStringLiteral("portal-settings-stand-in"))) {}

PortalSettingsStandIn::~PortalSettingsStandIn() {
    m_bus.unregisterObject(kPath);
    m_bus.unregisterService(kService);
    QDBusConnection::disconnectFromBus(m_bus.name());
}

// The name is taken last, so a client that finds the name also finds the object answering.
bool PortalSettingsStandIn::start() {
    return m_bus.isConnected() &&
           m_bus.registerObject(
               kPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
           m_bus.registerService(kService);
}

void PortalSettingsStandIn::set(const QString& group, const QString& key, const QVariant& value) {
    m_values.insert(settingName(group, key), value);
}

void PortalSettingsStandIn::change(const QString& group, const QString& key,
                                   const QVariant& value) {
    set(group, key, value);
    Q_EMIT SettingChanged(group, key, QDBusVariant(value));
}

QDBusVariant PortalSettingsStandIn::Read(const QString& group, const QString& key) {
    const auto found = m_values.constFind(settingName(group, key));
    if (found == m_values.cend()) {
        // The error goes out as the reply; the empty value returned after it is not sent.
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                       QStringLiteral("Requested setting not found"));
        return {};
    }
    // Wrapping a QDBusVariant in a QVariant inside another QDBusVariant makes the reply a variant
    // holding a variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
}
