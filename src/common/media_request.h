#pragma once

#include "common/platform_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QUrl>

#include <utility>

// What the audio engine opens: an address plus the request headers it must send
// (an authorization header stays out of the address and out of logs).
struct MediaRequest {
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
};

// Turns a track's playable address into an authorized media request (the Drive source).
class AuthorizedMediaSource {
public:
    virtual ~AuthorizedMediaSource() = default;
    virtual QCoro::Task<Outcome<MediaRequest>> mediaRequestFor(QString playableUrl) = 0;
};
