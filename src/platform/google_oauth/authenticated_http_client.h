#pragma once

#include "access_credentials.h"

#include "common/platform_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkRequest>

#include <chrono>
#include <coroutine>
#include <cstddef>
#include <memory>
#include <utility>

class QNetworkAccessManager;
class TokenEndpoint;

struct RequestHeader {
    QByteArray name;
    QByteArray value;
};

struct HttpReply {
    int status = 0;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;

    // The value of a response header; names compare without regard to case.
    QByteArray header(QByteArrayView name) const {
        for (const auto& [key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }
};

// An HTTP client for Google APIs that sends "Authorization: Bearer <token>" with every
// request. Given a token endpoint it renews its own token shortly before it expires;
// without one it keeps the token it was given.
class AuthenticatedHttpClient {
public:
    AuthenticatedHttpClient(std::shared_ptr<QNetworkAccessManager> network,
                            AccessCredentials credentials,
                            std::shared_ptr<TokenEndpoint> renewer = nullptr);

    const AccessCredentials& credentials() const { return m_credentials; }
    // A request was answered 401: the server no longer takes the token.
    bool tokenRefused() const { return m_tokenRefused; }
    // How long a transfer may go without a byte moving before it fails; zero for no limit.
    std::chrono::milliseconds transferTimeout() const;

    // The Authorization header, after renewing the token when it is due.
    QCoro::Task<Outcome<RequestHeader>> authorizationHeader();
    // Any answer with an HTTP status is a reply; only a failed transport or an answer larger
    // than kMaxJsonAnswerBytes is an error.
    QCoro::Task<Outcome<HttpReply>> send(QByteArray verb, QNetworkRequest request,
                                         QByteArray body = {});

private:
    std::shared_ptr<QNetworkAccessManager> m_network;
    AccessCredentials m_credentials;
    std::shared_ptr<TokenEndpoint> m_renewer;
    bool m_tokenRefused = false;
};

// GCC 12 takes std::expected's comparison for QCoro's debug check "handle != nullptr" on a
// Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>> and fails to compile; this exact
// match is chosen instead. Include this header wherever such a task is awaited.
inline bool
operator==(std::coroutine_handle<
               QCoro::detail::TaskPromise<Outcome<std::shared_ptr<AuthenticatedHttpClient>>>>
               handle,
           std::nullptr_t) {
    return !handle;
}
