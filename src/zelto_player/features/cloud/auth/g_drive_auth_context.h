#pragma once

#include "platform/google_oauth/consent_cancellation.h"
#include "platform/google_oauth/oauth_client_config.h"

#include <QPointer>

#include <chrono>
#include <memory>

class SecureStorage;
class UrlLauncher;

// What every Drive authorization is made from.
struct GDriveAuthContext {
    OAuthClientConfig client;
    std::chrono::milliseconds consentTimeLimit{std::chrono::minutes(5)};
    std::shared_ptr<SecureStorage> storage;
    std::shared_ptr<UrlLauncher> urlLauncher;
    // Optional: cancels any consent that is waiting for the browser.
    QPointer<ConsentCancellation> cancellation;
    // Where the client's identity is set; named when it is missing.
    QString configFilePath;
};
