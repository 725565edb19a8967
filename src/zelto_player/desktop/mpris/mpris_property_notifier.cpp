/*
 * Keeps the last announced value of each property and, on update, sends one PropertiesChanged
 * signal carrying only the entries that are new or differ; the values sent become the new
 * baseline.
 */
#include "mpris_property_notifier.h"

#include <QDBusMessage>

MprisPropertyNotifier::MprisPropertyNotifier(QDBusConnection bus, QString path, QString interface,
                                             QVariantMap initial)
    : m_bus(std::move(bus))
    , m_path(std::move(path))
    , m_interface(std::move(interface))
    , m_announced(std::move(initial)) {}

void MprisPropertyNotifier::update(const QVariantMap& values) {
    QVariantMap changed;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto known = m_announced.constFind(it.key());
        // A key never announced counts as changed: with {Shuffle: false} known, update {Shuffle:
        // false, Rate: 1.0} sends only Rate.
        if (known == m_announced.cend() || known.value() != it.value())
            changed.insert(it.key(), it.value());
    }
    if (changed.isEmpty())
        return;
    m_announced.insert(changed);
    QDBusMessage signal =
        QDBusMessage::createSignal(m_path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << m_interface << changed << QStringList();
    m_bus.send(signal);
}
