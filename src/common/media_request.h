#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <utility>

// What the audio engine opens: an address plus the request headers it must send
// (an authorization header stays out of the address and out of logs).
struct MediaRequest {
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
};
