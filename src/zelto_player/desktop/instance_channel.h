#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

// One running app per user and session: a later launch hands its arguments to the first over a
// local socket and ends, and the first one opens them.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    enum class Role {
        // This process is the running app and listens for later launches.
        First,
        // A running app took the arguments: this process has nothing more to do.
        HandedOver,
        // Neither could be arranged (no socket): this process runs on its own.
        Alone,
    };

    // socketPath: where the running app listens; by default in the user's runtime folder.
    explicit InstanceChannel(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);

    Role claim(const QStringList& arguments);

    static QString defaultSocketPath();

Q_SIGNALS:
    // A later launch's arguments; the window should come forward.
    void argumentsArrived(const QStringList& arguments);

private:
    bool handOver(const QStringList& arguments) const;
    void readLaunch(QLocalSocket* socket);

    QString m_socketPath;
    QLocalServer m_server;
};
