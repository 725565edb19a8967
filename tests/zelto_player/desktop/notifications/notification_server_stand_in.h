#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A notification server on the tests' session bus, as the freedesktop.org notification
// protocol describes it: ids from 1, a replaced notification keeps its id, capabilities asked
// for on demand. It records every notification it is sent, and can act as the user.
class NotificationServerStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Received {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        uint id = 0;
    };

    // withActions: whether it offers clickable actions (many servers do, some never).
    explicit NotificationServerStandIn(bool withActions);
    ~NotificationServerStandIn() override;

    // Owns the well-known name on a connection of its own.
    bool start();
    const QList<Received>& received() const { return m_received; }
    // The user clicks an action of a notification, or closes it.
    void invoke(uint id, const QString& action);
    void dismiss(uint id);

public Q_SLOTS:
    QStringList GetCapabilities() const;
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) const;

Q_SIGNALS:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString& actionKey);

private:
    bool m_withActions;
    QDBusConnection m_bus;
    QList<Received> m_received;
    uint m_lastId = 0;
};
