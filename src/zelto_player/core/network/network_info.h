#pragma once

#include "zelto_network_status.h"

#include <QObject>

class ReachabilityChecker;

// The connection state for the banner. Listening starts on the first call of listen(); the
// latest status is kept for views that bind to it (absent before the first report).
class NetworkInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool disconnected READ isDisconnected NOTIFY status)

public:
    using QObject::QObject;
    Q_INVOKABLE virtual void listen() = 0;
    virtual bool isDisconnected() const = 0;

Q_SIGNALS:
    void status(ZeltoNetworkStatus status);
};

class NetworkInfoImpl final : public NetworkInfo {
    Q_OBJECT

public:
    explicit NetworkInfoImpl(ReachabilityChecker* checker, QObject* parent = nullptr);

    void listen() override;
    bool isDisconnected() const override { return m_disconnected; }

private:
    ReachabilityChecker* m_checker;
    bool m_listening = false;
    bool m_disconnected = false;
};
