#pragma once

#include "oauth_client_config.h"

#include "common/platform_error.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class AuthenticatedHttpClient;
class ConsentCancellation;

// Google's OAuth 2.0 flow for installed applications: the consent page in the browser,
// the answer on a loopback address (state and PKCE S256 checked), and the code exchange.
class ConsentFlow {
public:
    using Prompt = std::function<void(const QUrl& consentAddress)>;

    ConsentFlow(OAuthClientConfig client, std::chrono::milliseconds timeLimit,
                QPointer<ConsentCancellation> cancellation = nullptr);

    // The client holds the granted credentials and renews its own token.
    QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>> run(QStringList scopes,
                                                                       Prompt prompt);

private:
    OAuthClientConfig m_client;
    std::chrono::milliseconds m_timeLimit;
    QPointer<ConsentCancellation> m_cancellation;
};
