#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

// Whether the desktop asks applications for less motion, read from the desktop portal's settings:
// the freedesktop.org "reduced-motion" appearance key, or, on desktops whose portal predates it,
// GNOME's "enable-animations" switched off. Follows changes while the app runs; with no portal on
// the session bus nothing is reduced.
class MotionPreference : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool reduced READ reduced NOTIFY reducedChanged)

public:
    explicit MotionPreference(QDBusConnection bus, QObject* parent = nullptr);

    bool reduced() const { return m_appearanceReduced || m_animationsOff; }

Q_SIGNALS:
    void reducedChanged();

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& group, const QString& key);
    void apply(const QString& group, const QString& key, const QVariant& value);

    QDBusConnection m_bus;
    bool m_appearanceReduced = false;
    bool m_animationsOff = false;
};
