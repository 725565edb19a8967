/*
 * Runs the installed-app OAuth consent. A loopback listener receives the browser's redirect, and
 * the consent address carries a random state and a PKCE challenge. The code from the redirect is
 * read against that state and exchanged, with the verifier, for credentials. The TokenEndpoint
 * made for the exchange is handed to the returned client, which uses it later to renew its token.
 * A ConsentCancellation, when given, can end the wait through the listener and counts this flow as
 * waiting only while the browser is awaited.
 */
#include "consent_flow.h"

#include "authenticated_http_client.h"
#include "consent_cancellation.h"
#include "google_http_client.h"
#include "loopback_redirect_listener.h"
#include "pkce_pair.h"
#include "redirect_answer.h"
#include "token_endpoint.h"

#include <QCoroSignal>

namespace {
QUrl consentAddress(const OAuthClientConfig& client, const QUrl& redirectUri,
                    const QStringList& scopes, const QByteArray& state,
                    const QByteArray& challenge) {
    QUrlQuery query;
    const auto add = [&query](const QString& key, const QString& value) {
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("client_id"), client.clientId);
    add(QStringLiteral("redirect_uri"), redirectUri.toString());
    add(QStringLiteral("response_type"), QStringLiteral("code"));
    add(QStringLiteral("scope"), scopes.join(QLatin1Char(' ')));
    add(QStringLiteral("state"), QString::fromLatin1(state));
    add(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
    add(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    // "offline" asks Google to issue a refresh token together with the access token.
    add(QStringLiteral("access_type"), QStringLiteral("offline"));
    // A consent runs only when no refresh token is kept, and Google issues one again after
    // the first consent only when its consent screen is shown.
    add(QStringLiteral("prompt"), QStringLiteral("consent"));
    QUrl address = client.authorizationEndpoint;
    address.setQuery(query);
    return address;
}
} // namespace

ConsentFlow::ConsentFlow(OAuthClientConfig client, std::chrono::milliseconds timeLimit,
                         QPointer<ConsentCancellation> cancellation)
    : m_client(std::move(client))
    , m_timeLimit(timeLimit)
    , m_cancellation(std::move(cancellation)) {}

QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>> ConsentFlow::run(QStringList scopes,
                                                                                Prompt prompt) {
    // The listener finishes from inside its own slots: let it go only after they return.
    const std::unique_ptr<LoopbackRedirectListener, void (*)(LoopbackRedirectListener*)> owned(
        new LoopbackRedirectListener(m_timeLimit),
        [](LoopbackRedirectListener* listener) { listener->deleteLater(); });
    LoopbackRedirectListener& listener = *owned;
    if (const Outcome<void> listening = listener.listen(); !listening)
        co_return std::unexpected(listening.error());
    // The listener is the receiver, so the connection goes away when deleteLater destroys it.
    if (m_cancellation)
        QObject::connect(m_cancellation.data(), &ConsentCancellation::cancelRequested, &listener,
                         &LoopbackRedirectListener::cancel);

    const QByteArray state = secureRandomText(24);
    const PkcePair pkce = PkcePair::generate();
    const QUrl redirectUri = listener.redirectUri();
    {
        // This object lives only for the browser wait, so isWaiting turns false as soon as the
        // listener finishes, before the code exchange starts.
        const ConsentCancellation::Waiting waitingForBrowser(m_cancellation);
        prompt(consentAddress(m_client, redirectUri, scopes, state, pkce.challenge));
        // The prompt may already have ended the listener, for example by a cancel emitted from
        // inside it. Awaiting finished then would wait for a signal that was already sent.
        if (!listener.isFinished())
            co_await qCoro(&listener, &LoopbackRedirectListener::finished);
    }

    if (!listener.result())
        co_return std::unexpected(listener.result().error());
    // The state this flow sent is passed in, so the redirect is matched against it before any code
    // is used.
    const Outcome<QString> code = RedirectAnswer::code(*listener.result(), state);
    if (!code)
        co_return std::unexpected(code.error());

    auto network = newGoogleHttpClient();
    // One TokenEndpoint on the same network manager serves both the exchange and, through the
    // returned client, later renewals.
    auto tokens = std::make_shared<TokenEndpoint>(m_client, network);
    Outcome<AccessCredentials> credentials =
        co_await tokens->exchangeCode(*code, pkce.verifier, redirectUri, scopes);
    if (!credentials)
        co_return std::unexpected(credentials.error());
    co_return std::make_shared<AuthenticatedHttpClient>(network, std::move(*credentials), tokens);
}
