#pragma once

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

// Sends org.freedesktop.DBus.Properties.PropertiesChanged for one interface of one object,
// naming only the properties whose values differ from those last announced.
class MprisPropertyNotifier {
public:
    // `initial` are the values a client reads before the first change.
    MprisPropertyNotifier(QDBusConnection bus, QString path, QString interface,
                          QVariantMap initial);

    // Announces the values that changed since the last call, in one signal; nothing when none did.
    void update(const QVariantMap& values);

private:
    QDBusConnection m_bus;
    QString m_path;
    QString m_interface;
    QVariantMap m_announced;
};
