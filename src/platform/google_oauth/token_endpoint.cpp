/*
 * Talks to the OAuth token and revocation endpoints through a shared QNetworkAccessManager.
 * exchangeCode(), refresh() and revoke() each build form fields and await post(), which sends them
 * URL-encoded and reads a size-bounded body. post() sorts the result into a transport failure, a
 * refusal with its OAuth error code, or a parsed JSON object. exchangeCode() and refresh() then
 * pass that object to TokenAnswer::credentials, while revoke() only needs a successful status.
 */
#include "token_endpoint.h"

#include "token_answer.h"

#include "common/bounded_reply.h"

#include <QCoroNetworkReply>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
// Percent-encodes each key and value and joins the pairs with '&'; for example, {("a", "x y")}
// gives a=x%20y.
QByteArray formBody(const QList<std::pair<QString, QString>>& form) {
    QByteArray body;
    for (const auto& [key, value] : form) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}
} // namespace

TokenEndpoint::TokenEndpoint(OAuthClientConfig client,
                             std::shared_ptr<QNetworkAccessManager> network)
    : m_client(std::move(client))
    , m_network(std::move(network)) {}

QCoro::Task<Outcome<AccessCredentials>> TokenEndpoint::exchangeCode(QString code,
                                                                    QByteArray codeVerifier,
                                                                    QUrl redirectUri,
                                                                    QStringList scopes) {
    FormFields form;
    form.append({QStringLiteral("grant_type"), QStringLiteral("authorization_code")});
    form.append({QStringLiteral("code"), code});
    form.append({QStringLiteral("code_verifier"), QString::fromLatin1(codeVerifier)});
    form.append({QStringLiteral("redirect_uri"), redirectUri.toString()});
    form.append({QStringLiteral("client_id"), m_client.clientId});
    form.append({QStringLiteral("client_secret"), m_client.clientSecret});
    const auto answer = co_await post(m_client.tokenEndpoint, std::move(form));
    if (!answer)
        co_return std::unexpected(answer.error().error);
    // The credentials start empty apart from the requested scopes, which stay if the answer names
    // none.
    co_return TokenAnswer::credentials(*answer, AccessCredentials{{}, std::nullopt, scopes});
}

QCoro::Task<std::expected<AccessCredentials, TokenEndpointFailure>>
TokenEndpoint::refresh(AccessCredentials expired) {
    // Fails without sending any request; the empty code means grantEnded() is false.
    if (!expired.refreshToken)
        co_return std::unexpected(TokenEndpointFailure{
            {QStringLiteral("There is no refresh token to renew the access.")}, {}});
    FormFields form;
    form.append({QStringLiteral("grant_type"), QStringLiteral("refresh_token")});
    form.append({QStringLiteral("refresh_token"), *expired.refreshToken});
    form.append({QStringLiteral("client_id"), m_client.clientId});
    form.append({QStringLiteral("client_secret"), m_client.clientSecret});
    const auto answer = co_await post(m_client.tokenEndpoint, std::move(form));
    if (!answer)
        co_return std::unexpected(answer.error());
    // The old credentials are the base, so the refresh token and scopes carry over unless the
    // answer replaces them.
    Outcome<AccessCredentials> renewed = TokenAnswer::credentials(*answer, std::move(expired));
    if (!renewed)
        co_return std::unexpected(TokenEndpointFailure{renewed.error(), {}});
    co_return std::move(*renewed);
}

QCoro::Task<Outcome<void>> TokenEndpoint::revoke(QString token) {
    FormFields form;
    form.append({QStringLiteral("token"), token});
    const auto answer = co_await post(m_client.revokeEndpoint, std::move(form));
    if (!answer)
        co_return std::unexpected(answer.error().error);
    co_return Outcome<void>{};
}

QCoro::Task<std::expected<QJsonObject, TokenEndpointFailure>> TokenEndpoint::post(QUrl endpoint,
                                                                                  FormFields form) {
    using Failure = TokenEndpointFailure;
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    // The reply is owned here and deleted when the coroutine ends, on every return path.
    std::unique_ptr<QNetworkReply> reply(m_network->post(request, formBody(form)));
    const Outcome<QByteArray> bounded = co_await readBoundedBody(*reply, kMaxJsonAnswerBytes);
    if (!bounded)
        co_return std::unexpected(Failure{bounded.error(), {}});
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No HTTP status means no answer came at all, so the network error text is reported instead of
    // a code.
    if (!status.isValid())
        co_return std::unexpected(
            Failure{{QStringLiteral("Google's sign-in service could not be reached: ") +
                         reply->errorString(),
                     true},
                    {}});
    const QByteArray& body = *bounded;
    // Any status other than 200 is a refusal; its code, such as invalid_grant, travels with the
    // failure so callers can tell when a grant has ended.
    if (status.toInt() != 200) {
        const QString code = TokenAnswer::errorCode(body);
        co_return std::unexpected(Failure{
            {QStringLiteral("Google refused the sign-in request (") + code + QStringLiteral(").")},
            code});
    }
    Outcome<QJsonObject> answer = TokenAnswer::object(body);
    if (!answer)
        co_return std::unexpected(Failure{answer.error(), {}});
    co_return std::move(*answer);
}
