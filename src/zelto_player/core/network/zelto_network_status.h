/*
 * Declares the connection status enum and registers it with Qt's meta-object system.
 */
#pragma once

#include <QObject>

namespace ZeltoNetworkStatusNs {
Q_NAMESPACE
enum class ZeltoNetworkStatus { connected, disconnected };
Q_ENUM_NS(ZeltoNetworkStatus)
} // namespace ZeltoNetworkStatusNs

using ZeltoNetworkStatusNs::ZeltoNetworkStatus;
