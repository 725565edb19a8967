/*
 * Shows a desktop notification for each new track through the notification server, reusing one
 * notification by passing its last id as replaces_id. The constructor subscribes to the server's
 * ActionInvoked and NotificationClosed signals and asks once whether it supports actions;
 * trackChanged sends Notify asynchronously and stores the returned id, which actionInvoked checks
 * and notificationClosed clears.
 */
#include "track_notifier.h"

#include "common/logging.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kNext = QStringLiteral("next");

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}
} // namespace

TrackNotifier::TrackNotifier(QDBusConnection bus, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_hooks(std::move(hooks)) {
    // SLOT matches by signature text, so these must match the signals' (uint, string) and (uint,
    // uint) arguments.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
    // Without a server nothing is shown; a track before the answer goes without the action.
    auto* asking =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call(QStringLiteral("GetCapabilities"))), this);
    connect(asking, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                const QDBusPendingReply<QStringList> capabilities = *done;
                // A failed call, or a server that lists no "actions", leaves the action off.
                m_serverHasActions = !capabilities.isError() &&
                                     capabilities.value().contains(QStringLiteral("actions"));
            });
}

void TrackNotifier::trackChanged(const ZeltoMusicMetaDataModel& track) {
    // Without a windowActive hook every track is announced.
    if (m_hooks.windowActive && m_hooks.windowActive())
        return;
    QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("zeltomusic")},
                      {QStringLiteral("category"), QStringLiteral("x-zeltomusic.track")}};
    // An empty or missing cover leaves image-path out of the hints.
    const QString cover = m_hooks.coverFile ? m_hooks.coverFile(track.albumArtUrl()) : QString();
    if (!cover.isEmpty())
        hints.insert(QStringLiteral("image-path"), cover);
    // The arguments follow Notify: app name, id to replace (0 makes a new one), icon, summary,
    // body, actions as key and label pairs, hints, and -1 for the server's own timeout.
    QDBusMessage notify = call(QStringLiteral("Notify"));
    // The body may be read as markup: an artist's "&" or "<" stays text.
    notify << QStringLiteral("zelto music") << m_shownId << QStringLiteral("zeltomusic")
           << track.title() << track.composer().toHtmlEscaped()
           << (m_serverHasActions ? QStringList{kNext, kNext} : QStringList()) << hints
           << qint32(-1);
    auto* showing = new QDBusPendingCallWatcher(m_bus.asyncCall(notify), this);
    connect(
        showing, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            const QDBusPendingReply<uint> shown = *done;
            if (shown.isError()) {
                qCInfo(lcShell).noquote() << "No track notification:" << shown.error().message();
                return;
            }
            // The next track passes this id, so the server replaces this notification instead of
            // stacking another.
            m_shownId = shown.value();
        });
}

void TrackNotifier::actionInvoked(uint id, const QString& action) {
    // Only the action on the notification this object shows counts; 0 means none, so it never
    // matches.
    if (id == m_shownId && id != 0 && action == kNext && m_hooks.next)
        m_hooks.next();
}

void TrackNotifier::notificationClosed(uint id, uint) {
    if (id == m_shownId)
        m_shownId = 0;
}
