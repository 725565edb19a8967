/*
 * Tracks whether the desktop wants reduced motion, using two portal settings stored in two flags.
 * The constructor subscribes to SettingChanged, then sends one asynchronous Read per key. Both the
 * replies and later change signals go through apply, which updates the matching flag.
 * reducedChanged fires only when the combined value flips. With no connected bus, nothing is asked
 * and both flags stay false.
 */
#include "motion_preference.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kReducedMotion = QStringLiteral("reduced-motion");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kEnableAnimations = QStringLiteral("enable-animations");

// The portal's older Read wraps the value in one more variant than its newer ReadOne.
QVariant unwrapped(QVariant value) {
    // Loops instead of unwrapping once, so a value nested any number of levels deep comes out
    // plain.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace

MotionPreference::MotionPreference(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus)) {
    if (!m_bus.isConnected())
        return;
    // Subscribes before the reads are sent, so changes are heard even while the first replies are
    // still pending.
    m_bus.connect(kPortal, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    read(kAppearance, kReducedMotion);
    read(kGnomeInterface, kEnableAnimations);
}

// Asked without waiting: a missing portal or key only leaves motion as it is.
void MotionPreference::read(const QString& group, const QString& key) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortal, kPortalPath, kSettings, QStringLiteral("Read"));
    call << group << key;
    // The watcher is parented to this object and deletes itself later from its own finished
    // handler.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        // An error reply, such as a missing portal or an unknown key, is dropped and the flag
        // keeps its value.
        if (!reply.isError())
            apply(group, key, reply.value().variant());
    });
}

void MotionPreference::onSettingChanged(const QString& group, const QString& key,
                                        const QDBusVariant& value) {
    apply(group, key, value.variant());
}

void MotionPreference::apply(const QString& group, const QString& key, const QVariant& value) {
    // The combined value is taken before the change so the signal fires only on a real flip. For
    // example, if animations are already off, reduced-motion turning on changes nothing visible.
    const bool wasReduced = reduced();
    const QVariant plain = unwrapped(value);
    if (group == kAppearance && key == kReducedMotion)
        m_appearanceReduced = plain.toUInt() == 1;
    else if (group == kGnomeInterface && key == kEnableAnimations)
        m_animationsOff = plain.typeId() == QMetaType::Bool && !plain.toBool();
    else
        return;
    if (reduced() != wasReduced)
        Q_EMIT reducedChanged();
}
