#pragma once

#include <QNetworkAccessManager>

#include <memory>

// A new plain HTTP client for Google's services; a stalled transfer ends with an error
// instead of waiting for ever.
inline std::shared_ptr<QNetworkAccessManager> newGoogleHttpClient() {
    auto network = std::make_shared<QNetworkAccessManager>();
    network->setTransferTimeout(30000);
    return network;
}
