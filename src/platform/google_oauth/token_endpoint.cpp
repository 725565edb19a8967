#include "token_endpoint.h"

#include "common/bearer_token.h"
#include "common/bounded_reply.h"
#include "common/token_lifetime.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

namespace {
QByteArray formBody(const QList<std::pair<QString, QString>>& form) {
    QByteArray body;
    for (const auto& [key, value] : form) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

// The server's error code ("invalid_grant"), kept only when it is a plain word.
QString errorCode(const QByteArray& body) {
    static const QRegularExpression plainWord(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_]{1,64}")));
    const QString code = QJsonDocument::fromJson(body).object().value(u"error").toString();
    return plainWord.match(code).hasMatch() ? code : QStringLiteral("no reason given");
}

std::unexpected<PlatformError> unreadable() {
    return platformError(QStringLiteral("Google's sign-in answer could not be read."));
}

Outcome<AccessCredentials> parseTokenAnswer(const QJsonObject& answer, AccessCredentials base) {
    const QString data = answer.value(u"access_token").toString();
    const QString type = answer.value(u"token_type").toString();
    const QJsonValue lifetime = answer.value(u"expires_in");
    // A token that is no b64token would split the request header it goes into.
    if (!isBearerToken(data) || type.isEmpty() || !lifetime.isDouble())
        return unreadable();
    const std::optional<QDateTime> expiry =
        tokenExpiry(lifetime.toDouble(), QDateTime::currentDateTimeUtc());
    if (!expiry)
        return unreadable();
    const QJsonValue refreshToken = answer.value(u"refresh_token");
    if (!refreshToken.isUndefined() && refreshToken.toString().isEmpty())
        return unreadable();
    base.accessToken = {type, data, *expiry};
    if (refreshToken.isString())
        base.refreshToken = refreshToken.toString();
    const QString scope = answer.value(u"scope").toString();
    if (!scope.isEmpty())
        base.scopes = scope.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return base;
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
    co_return parseTokenAnswer(*answer, AccessCredentials{{}, std::nullopt, scopes});
}

QCoro::Task<std::expected<AccessCredentials, TokenEndpointFailure>>
TokenEndpoint::refresh(AccessCredentials expired) {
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
    Outcome<AccessCredentials> renewed = parseTokenAnswer(*answer, std::move(expired));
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
    std::unique_ptr<QNetworkReply> reply(m_network->post(request, formBody(form)));
    const Outcome<QByteArray> bounded = co_await readBoundedBody(*reply, kMaxJsonAnswerBytes);
    if (!bounded)
        co_return std::unexpected(Failure{bounded.error(), {}});
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        co_return std::unexpected(
            Failure{{QStringLiteral("Google's sign-in service could not be reached: ") +
                         reply->errorString(),
                     true},
                    {}});
    const QByteArray& body = *bounded;
    if (status.toInt() != 200) {
        const QString code = errorCode(body);
        co_return std::unexpected(Failure{
            {QStringLiteral("Google refused the sign-in request (") + code + QStringLiteral(").")},
            code});
    }
    // The revocation endpoint answers with an empty body.
    if (body.trimmed().isEmpty())
        co_return QJsonObject();
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        co_return std::unexpected(Failure{unreadable().error(), {}});
    co_return document.object();
}
