/*
 * Every interval, one round opens a TCP socket per address. Each socket settles once, by
 * connecting, failing or timing out, and the last one to settle reports whether any connected.
 * finishProbe emits only when the status differs from the previous one, so the first round always
 * emits.
 */
#include "reachability_checker.h"

#include "common/logging.h"

#include <QTcpSocket>

ReachabilityChecker::ReachabilityChecker(QStringList addresses, int intervalMs, int timeoutMs,
                                         QObject* parent)
    : QObject(parent)
    , m_addresses(std::move(addresses))
    , m_timeoutMs(timeoutMs) {
    m_interval.setInterval(intervalMs);
    connect(&m_interval, &QTimer::timeout, this, &ReachabilityChecker::probe);
}

void ReachabilityChecker::startListening() {
    if (m_interval.isActive())
        return;
    m_interval.start();
    // Probes at once rather than waiting a full interval for the first report.
    probe();
}

void ReachabilityChecker::probe() {
    if (m_outstanding > 0)
        return; // the previous round is still waiting for its answers
    m_anyReachable = false;
    if (m_addresses.isEmpty()) {
        // With no addresses, every round reports disconnected.
        finishProbe(false);
        return;
    }
    m_outstanding = int(m_addresses.size());
    for (const QString& address : std::as_const(m_addresses)) {
        const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
        auto* socket = new QTcpSocket(this);
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        const auto settle = [this, socket](bool reachable) {
            // A socket can signal more than once, for example an error after its deadline has
            // already fired; the settled flag keeps each socket to one decrement of m_outstanding.
            if (socket->property("settled").toBool())
                return;
            socket->setProperty("settled", true);
            socket->abort();
            socket->deleteLater();
            m_anyReachable = m_anyReachable || reachable;
            if (--m_outstanding == 0)
                finishProbe(m_anyReachable);
        };
        connect(socket, &QTcpSocket::connected, this, [settle] { settle(true); });
        connect(socket, &QTcpSocket::errorOccurred, this, [settle] { settle(false); });
        connect(deadline, &QTimer::timeout, this, [settle] { settle(false); });
        deadline->start(m_timeoutMs);
        // A colon at index 0 means there is no host. toUShort gives 0 for text that is not a
        // number or is above 65535, so "host:70000" is refused as well.
        const bool ok = colon > 0;
        const quint16 port = ok ? address.mid(colon + 1).toUShort() : 0;
        if (!ok || port == 0) {
            qCWarning(lcNetwork) << "ignoring malformed probe address" << address;
            // Queued like the sockets' own signals, so this address settles from the event loop
            // after the loop has started every connect.
            QMetaObject::invokeMethod(
                this, [settle] { settle(false); }, Qt::QueuedConnection);
            continue;
        }
        socket->connectToHost(address.left(colon), port);
    }
}

void ReachabilityChecker::finishProbe(bool reachable) {
    const ZeltoNetworkStatus status =
        reachable ? ZeltoNetworkStatus::connected : ZeltoNetworkStatus::disconnected;
    if (m_last == status)
        return;
    m_last = status;
    qCInfo(lcNetwork) << "internet" << (reachable ? "reachable" : "unreachable");
    Q_EMIT statusChanged(status);
}
