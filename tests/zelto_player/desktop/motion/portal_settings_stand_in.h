#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QObject>

// The desktop portal's Settings interface on the tests' session bus, as xdg-desktop-portal
// serves it: Read answers a value wrapped in one variant more than the signature says (kept by
// the portal for old clients), an unknown key is the error NotFound, and every change is
// announced with SettingChanged.
class PortalSettingsStandIn : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    PortalSettingsStandIn();
    ~PortalSettingsStandIn() override;

    bool start();
    // Stores the setting and announces it, as the desktop does when the user changes it.
    void change(const QString& group, const QString& key, const QVariant& value);
    void set(const QString& group, const QString& key, const QVariant& value);

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key);

Q_SIGNALS:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    QDBusConnection m_bus;
    QHash<QString, QVariant> m_values;
};
