#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Bytes from OpenSSL's cryptographically secure generator; nothing if it fails.
std::optional<QByteArray> secureRandomBytes(int count);
// A new account id: 28 URL-safe characters (21 random bytes), like the ids Firebase gives.
std::optional<QString> randomUserId();
