#pragma once

#include "zelto_network_status.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <optional>

class QTcpSocket;

// Probes "host:port" addresses with TCP connects on a timer: reachable when any one accepts.
// Reports the first result after listening starts, then only changes.
class ReachabilityChecker : public QObject {
    Q_OBJECT

public:
    ReachabilityChecker(QStringList addresses, int intervalMs, int timeoutMs,
                        QObject* parent = nullptr);

    void startListening();

Q_SIGNALS:
    void statusChanged(ZeltoNetworkStatus status);

private:
    void probe();
    void finishProbe(bool reachable);

    QStringList m_addresses;
    int m_timeoutMs;
    QTimer m_interval;
    QList<QTcpSocket*> m_sockets;
    int m_outstanding = 0;
    bool m_anyReachable = false;
    std::optional<ZeltoNetworkStatus> m_last;
};
