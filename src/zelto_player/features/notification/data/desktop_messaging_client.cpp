/*
 * Answers each permission and token request with one fixed error saying push messaging is
 * unavailable on this platform.
 */
#include "desktop_messaging_client.h"

namespace {
PlatformError unavailable() {
    return {QStringLiteral("Push messaging is not available on this platform.")};
}
} // namespace

QCoro::Task<Outcome<void>> DesktopMessagingClient::requestPermission() {
    co_return std::unexpected(unavailable());
}

QCoro::Task<Outcome<QString>> DesktopMessagingClient::token() {
    co_return std::unexpected(unavailable());
}
