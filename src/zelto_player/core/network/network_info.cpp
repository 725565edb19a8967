/*
 * Relays a ReachabilityChecker's reports as the status signal and keeps whether the latest one was
 * disconnected.
 */
#include "network_info.h"

#include "reachability_checker.h"

NetworkInfoImpl::NetworkInfoImpl(ReachabilityChecker* checker, QObject* parent)
    : NetworkInfo(parent)
    , m_checker(checker) {}

void NetworkInfoImpl::listen() {
    // A second call would connect a duplicate relay.
    if (m_listening)
        return;
    m_listening = true;
    connect(m_checker, &ReachabilityChecker::statusChanged, this, [this](ZeltoNetworkStatus s) {
        m_disconnected = s == ZeltoNetworkStatus::disconnected;
        Q_EMIT status(s);
    });
    m_checker->startListening();
}
