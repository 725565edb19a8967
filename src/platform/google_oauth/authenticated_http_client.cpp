/*
 * Sends Google API requests with a bearer header built from the held credentials.
 * authorizationHeader renews the access token through the token endpoint once it is within
 * renewalMarginSeconds of expiry. It keeps the renewed credentials for later calls. send calls it
 * before every request, so each request carries a current token, and send records a 401 for
 * tokenRefused.
 */
#include "authenticated_http_client.h"

#include "token_endpoint.h"

#include "common/bearer_token.h"
#include "common/bounded_reply.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
// Renew a little early so a token does not expire while a request is on its way.
constexpr qint64 renewalMarginSeconds = 60;
} // namespace

AuthenticatedHttpClient::AuthenticatedHttpClient(std::shared_ptr<QNetworkAccessManager> network,
                                                 AccessCredentials credentials,
                                                 std::shared_ptr<TokenEndpoint> renewer)
    : m_network(std::move(network))
    , m_credentials(std::move(credentials))
    , m_renewer(std::move(renewer)) {}

std::chrono::milliseconds AuthenticatedHttpClient::transferTimeout() const {
    return std::chrono::milliseconds(m_network->transferTimeout());
}

QCoro::Task<Outcome<RequestHeader>> AuthenticatedHttpClient::authorizationHeader() {
    const QDateTime due = QDateTime::currentDateTimeUtc().addSecs(renewalMarginSeconds);
    // Example: expiry 12:00:30 and now 11:59:45 give due 12:00:45, which is past expiry, so the
    // token is renewed. Without a renewer, an expired token is sent as it is.
    if (m_renewer && m_credentials.accessToken.hasExpiredAt(due)) {
        auto renewed = co_await m_renewer->refresh(m_credentials);
        if (!renewed)
            co_return std::unexpected(renewed.error().error);
        m_credentials = std::move(*renewed);
    }
    // Google answers with the type "Bearer"; the header always uses that scheme name.
    Outcome<QByteArray> value = bearerAuthorization(m_credentials.accessToken.data);
    if (!value)
        co_return std::unexpected(value.error());
    co_return RequestHeader{QByteArrayLiteral("Authorization"), std::move(*value)};
}

QCoro::Task<Outcome<HttpReply>>
AuthenticatedHttpClient::send(QByteArray verb, QNetworkRequest request, QByteArray body) {
    const Outcome<RequestHeader> authorization = co_await authorizationHeader();
    if (!authorization)
        co_return std::unexpected(authorization.error());
    request.setRawHeader(authorization->name, authorization->value);
    std::unique_ptr<QNetworkReply> reply(m_network->sendCustomRequest(request, verb, body));
    Outcome<QByteArray> answer = co_await readBoundedBody(*reply, kMaxJsonAnswerBytes);
    if (!answer)
        co_return std::unexpected(answer.error());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status attribute means no HTTP answer arrived, for example a DNS or TLS failure, and that
    // is an error rather than a reply.
    if (!status.isValid())
        co_return unreachableError(QStringLiteral("Google could not be reached: ") +
                                   reply->errorString());
    // Only 401 marks the token; a 403 comes back as an ordinary reply.
    if (status.toInt() == 401)
        m_tokenRefused = true;
    co_return HttpReply{status.toInt(), std::move(*answer), reply->rawHeaderPairs()};
}
