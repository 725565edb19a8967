/*
 * Reads and creates documents in a project's "(default)" database over the Firestore REST API.
 * request() checks the document id and takes a bearer from the IdTokenSource, or the fixed "owner"
 * in emulator mode. It then builds the URL from percent-encoded segments, with the id either in
 * the path or in a query. getDocument and createDocument send that request with RestReply::send
 * and pass the reply to documentFrom, which decodes the fields or words an error with storeError.
 * Any step's failure is returned as the task's error.
 */
#include "firestore_client.h"

#include "firestore_value.h"
#include "rest_reply.h"

#include "common/bearer_token.h"
#include "common/printable_text.h"

#include <QJsonDocument>
#include <QMetaEnum>
#include <QUrlQuery>

namespace {
PlatformError storeError(const RestReply& reply) {
    if (reply.tooLarge)
        return {QStringLiteral("The document store sent an answer too large to read.")};
    if (!reply.reachedServer())
        return {
            QStringLiteral("The document store cannot be reached (%1).")
                .arg(QLatin1String(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(
                    reply.transportError)))};
    // Reached from documentFrom when the reply had no document name or fields that could not be
    // decoded.
    if (reply.status >= 200 && reply.status < 300)
        return {QStringLiteral("The document store sent an answer that cannot be read.")};
    const QString code = reply.errorCode();
    return {QStringLiteral("The document store refused the request (HTTP %1%2).")
                .arg(reply.status)
                .arg(code.isEmpty() ? QString() : QStringLiteral(", ") + code)};
}

// An id is one path segment: encoded whole, it can never name another collection or document.
QString encodedSegment(const QString& segment) {
    // toPercentEncoding leaves only unreserved characters as they are, so "a/b" becomes "a%2Fb"
    // and stays one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

// Firestore's rules for a document id: no "/", not "." or ".." (the URL layer would take those
// as dot segments and address the collection's parent), not "__...__", at most 1500 bytes.
bool isDocumentId(const QString& id) {
    // "__x__" is refused, but "__" and "___" pass because the reserved form needs at least four
    // characters. The 1500 limit counts UTF-8 bytes, not QChars.
    return id != QLatin1String(".") && id != QLatin1String("..") &&
           !id.contains(QLatin1Char('/')) &&
           !(id.size() >= 4 && id.startsWith(QLatin1String("__")) &&
             id.endsWith(QLatin1String("__"))) &&
           id.toUtf8().size() <= 1500;
}
} // namespace

FirestoreClient::FirestoreClient(QNetworkAccessManager& network, QUrl base, QString projectId,
                                 IdTokenSource& tokens, Credentials credentials, int timeoutMs)
    : m_network(network)
    , m_base(std::move(base))
    , m_projectId(std::move(projectId))
    , m_tokens(tokens)
    , m_credentials(credentials)
    , m_timeoutMs(timeoutMs) {}

QCoro::Task<Outcome<QNetworkRequest>>
FirestoreClient::request(QString collection, QString documentId, bool idInPath) const {
    // These checks run before any token is fetched, so a bad id fails without a refresh or network
    // call.
    if (documentId.isEmpty())
        co_return platformError(
            QStringLiteral("A document of \"%1\" needs an id.").arg(collection));
    if (!isDocumentId(documentId))
        co_return platformError(QStringLiteral("\"%1\" cannot be the id of a document.")
                                    .arg(printableText(documentId)));
    // In EmulatorOwner mode the IdTokenSource is never asked, so no sign-in is needed.
    QString bearer = QStringLiteral("owner");
    if (m_credentials == Credentials::UserIdToken) {
        auto token = co_await m_tokens.idToken();
        if (!token)
            co_return std::unexpected(token.error());
        bearer = std::move(*token);
    }
    // The user token and "owner" both go through bearerAuthorization, and its error is returned as
    // it stands.
    const Outcome<QByteArray> authorization = bearerAuthorization(bearer);
    if (!authorization)
        co_return std::unexpected(authorization.error());
    QUrl url = m_base;
    // The project id and collection are encoded as single segments too, so neither can add path
    // levels; collection "a/b" becomes "a%2Fb".
    QString path = m_base.path() + QStringLiteral("/v1/projects/") + encodedSegment(m_projectId) +
                   QStringLiteral("/databases/(default)/documents/") + encodedSegment(collection);
    if (idInPath)
        path += QLatin1Char('/') + encodedSegment(documentId);
    else
        url.setQuery(QUrlQuery{{QStringLiteral("documentId"), encodedSegment(documentId)}});
    // TolerantMode keeps the %XX sequences built above as already encoded instead of encoding
    // their percent signs again.
    url.setPath(path, QUrl::TolerantMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", *authorization);
    request.setTransferTimeout(m_timeoutMs);
    co_return request;
}

Outcome<FirestoreDocument> FirestoreClient::documentFrom(const RestReply& reply) {
    const QString name = reply.body.value(QLatin1String("name")).toString();
    const auto fields = decodeFirestoreFields(reply.body.value(QLatin1String("fields")).toObject());
    // Success alone is not enough: a reply without a document name, or with fields that
    // decodeFirestoreFields rejects, also becomes an error.
    if (!reply.isSuccess() || name.isEmpty() || !fields)
        return std::unexpected(storeError(reply));
    return FirestoreDocument{name, *fields};
}

QCoro::Task<Outcome<std::optional<FirestoreDocument>>>
FirestoreClient::getDocument(QString collection, QString documentId) {
    const auto prepared = co_await request(std::move(collection), std::move(documentId), true);
    if (!prepared)
        co_return std::unexpected(prepared.error());
    const RestReply reply = co_await RestReply::send(m_network, *prepared, "GET");
    // Only 404 means absent. It is checked before documentFrom, which would otherwise report it as
    // an HTTP refusal.
    if (reply.status == 404)
        co_return std::optional<FirestoreDocument>();
    auto document = documentFrom(reply);
    if (!document)
        co_return std::unexpected(document.error());
    co_return std::optional<FirestoreDocument>(std::move(*document));
}

QCoro::Task<Outcome<FirestoreDocument>>
FirestoreClient::createDocument(QString collection, QString documentId, QVariantMap fields) {
    const auto prepared = co_await request(std::move(collection), std::move(documentId), false);
    if (!prepared)
        co_return std::unexpected(prepared.error());
    // The fields are encoded by encodeFirestoreFields, and the reply is decoded back, so the
    // result holds what the service stored.
    const QJsonObject body{{QLatin1String("fields"), encodeFirestoreFields(fields)}};
    const RestReply reply = co_await RestReply::send(
        m_network, *prepared, "POST", QJsonDocument(body).toJson(QJsonDocument::Compact));
    co_return documentFrom(reply);
}
