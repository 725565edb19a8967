#pragma once

#include <QObject>
#include <QString>

// Publishes centre-screen notices; a notice published while nobody listens is lost.
class CenterNotificationTrigger : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void trigger();

Q_SIGNALS:
    // One ZeltoCenterNotification: its message and visibility flag.
    void notification(const QString& message, bool visible);
};
