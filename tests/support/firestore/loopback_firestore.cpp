/*
 * Serves a Firestore v1 REST subset on the loopback address, keeping documents in memory keyed by
 * their path inside the database. Tests call start before using the port or URLs, and seed or
 * inspect documents with putDocument and documentFields. Each request is recorded, then answered
 * in a fixed order: a forced failure from failWith, the bearer check, then routing by method and
 * path depth to get or create.
 */
#include "loopback_firestore.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUrlQuery>

namespace {
using Status = QHttpServerResponder::StatusCode;

// Builds the error envelope {"error": {code, message, status}} used by every refusal here.
QJsonObject errorBody(int code, const QString& status, const QString& message) {
    return {{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code},
                                                  {QStringLiteral("message"), message},
                                                  {QStringLiteral("status"), status}}}};
}

// A typed value holds exactly one member of a documented kind, checked recursively.
bool isTypedValue(const QJsonValue& value) {
    // Only doubleValue, bytesValue and referenceValue reach this set with no check of their inner
    // value, because the other listed kinds return earlier; any unlisted kind fails.
    static const QSet<QString> scalarKinds{
        QStringLiteral("nullValue"),      QStringLiteral("booleanValue"),
        QStringLiteral("integerValue"),   QStringLiteral("doubleValue"),
        QStringLiteral("timestampValue"), QStringLiteral("stringValue"),
        QStringLiteral("bytesValue"),     QStringLiteral("referenceValue")};
    const QJsonObject object = value.toObject();
    if (!value.isObject() || object.size() != 1)
        return false;
    const QString kind = object.constBegin().key();
    const QJsonValue inner = object.constBegin().value();
    if (kind == QLatin1String("nullValue"))
        return inner.isNull();
    if (kind == QLatin1String("booleanValue"))
        return inner.isBool();
    // Integers must be JSON strings: {"integerValue": "42"} passes, {"integerValue": 42} does not.
    if (kind == QLatin1String("integerValue"))
        return inner.isString();
    if (kind == QLatin1String("stringValue") || kind == QLatin1String("timestampValue"))
        return inner.isString();
    if (kind == QLatin1String("mapValue")) {
        // A missing or non-object fields member yields an empty map, which passes; each present
        // field must itself be a typed value.
        const QJsonObject fields = inner.toObject().value(QStringLiteral("fields")).toObject();
        return std::all_of(fields.begin(), fields.end(), isTypedValue);
    }
    if (kind == QLatin1String("arrayValue")) {
        const QJsonArray values = inner.toObject().value(QStringLiteral("values")).toArray();
        return std::all_of(values.begin(), values.end(), isTypedValue);
    }
    return scalarKinds.contains(kind);
}
} // namespace

LoopbackFirestore::LoopbackFirestore(QString projectId, QByteArray acceptedBearer, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_projectId(std::move(projectId))
    , m_acceptedBearer(std::move(acceptedBearer)) {}

bool LoopbackFirestore::start() {
    // Port 0 lets the system pick a free port; listen gives 0 when binding fails, which start
    // reports as false.
    m_port = listen(QHostAddress::LocalHost, 0);
    return m_port != 0;
}

QString LoopbackFirestore::hostAndPort() const {
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QUrl LoopbackFirestore::baseUrl() const {
    return QUrl(QStringLiteral("http://") + hostAndPort());
}

void LoopbackFirestore::putDocument(const QString& path, const QJsonObject& fields) {
    m_documents.insert(path, fields);
}

std::optional<QJsonObject> LoopbackFirestore::documentFields(const QString& path) const {
    const auto found = m_documents.constFind(path);
    return found == m_documents.constEnd() ? std::nullopt : std::optional(*found);
}

void LoopbackFirestore::failWith(int status, QByteArray body) {
    m_failStatus = status;
    m_failBody = std::move(body);
}

QJsonObject LoopbackFirestore::documentJson(const QString& path) const {
    const QString stamp = QStringLiteral("2026-01-01T00:00:00.000000Z");
    const QString name = QStringLiteral("projects/") + m_projectId +
                         QStringLiteral("/databases/(default)/documents/") + path;
    // Fields come from value(), so an absent path yields an empty fields object; both timestamps
    // are one fixed value so answers do not vary.
    return {{QStringLiteral("name"), name},
            {QStringLiteral("fields"), m_documents.value(path)},
            {QStringLiteral("createTime"), stamp},
            {QStringLiteral("updateTime"), stamp}};
}

bool LoopbackFirestore::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    const auto answer = [&responder](const QJsonObject& body, int status) {
        responder.write(QJsonDocument(body), Status(status));
    };
    const QString prefix = QStringLiteral("/v1/projects/") + m_projectId +
                           QStringLiteral("/databases/(default)/documents/");
    const QString path = request.url().path(QUrl::FullyDecoded);
    // Any method other than GET is recorded, and later routed, as POST; documentPath is empty when
    // the URL path lies outside this project's (default) database, and a body that is not a JSON
    // object becomes an empty object.
    Request recorded{request.method() == QHttpServerRequest::Method::Get ? "GET" : "POST",
                     path.startsWith(prefix) ? path.mid(prefix.size()) : QString(),
                     request.value("authorization"),
                     QJsonDocument::fromJson(request.body()).object()};
    // Recording comes before every check, so refused and forced-failure requests also appear in
    // requests().
    m_requests << recorded;

    if (m_failStatus != 0) {
        responder.write(m_failBody, "application/json", Status(m_failStatus));
        return true;
    }
    // The header must equal "Bearer " plus the accepted token byte for byte; "bearer owner" with
    // the default token gets 403.
    if (recorded.authorization != "Bearer " + m_acceptedBearer) {
        answer(errorBody(403, QStringLiteral("PERMISSION_DENIED"),
                         QStringLiteral("Missing or insufficient permissions.")),
               403);
        return true;
    }
    // Path depth picks the target: "users/abc" has 2 segments, an even count naming a document
    // that GET reads; "users" has 1, an odd count naming a collection that POST adds to.
    const qsizetype segments = recorded.documentPath.split(QLatin1Char('/')).size();
    if (recorded.documentPath.isEmpty()) {
        answer(errorBody(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No such database.")),
               404);
    } else if (recorded.method == "GET" && segments % 2 == 0) {
        if (m_documents.contains(recorded.documentPath))
            answer(documentJson(recorded.documentPath), 200);
        else
            answer(errorBody(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No document.")),
                   404);
    } else if (recorded.method == "POST" && segments % 2 == 1) {
        const QString id =
            request.query().queryItemValue(QStringLiteral("documentId"), QUrl::FullyDecoded);
        const QString documentPath = recorded.documentPath + QLatin1Char('/') + id;
        const QJsonObject fields = recorded.body.value(QStringLiteral("fields")).toObject();
        // An empty id or any field that is not a typed value refuses the whole create with 400
        // before existence is checked.
        if (id.isEmpty() || !std::all_of(fields.begin(), fields.end(), isTypedValue)) {
            answer(errorBody(400, QStringLiteral("INVALID_ARGUMENT"),
                             QStringLiteral("Invalid document.")),
                   400);
        } else if (m_documents.contains(documentPath)) {
            answer(errorBody(409, QStringLiteral("ALREADY_EXISTS"),
                             QStringLiteral("Document already exists.")),
                   409);
        } else {
            m_documents.insert(documentPath, fields);
            answer(documentJson(documentPath), 200);
            Q_EMIT documentCreated(documentPath);
        }
    } else {
        answer(errorBody(400, QStringLiteral("INVALID_ARGUMENT"),
                         QStringLiteral("Unsupported request.")),
               400);
    }
    return true;
}

void LoopbackFirestore::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
