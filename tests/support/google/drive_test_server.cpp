#include "drive_test_server.h"

#include "google_oauth_test_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {
HttpResponse driveError(int status, const QString& message) {
    const QJsonObject error{{QStringLiteral("code"), status}, {QStringLiteral("message"), message}};
    return HttpResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}).toJson(),
                              status);
}

QJsonObject record(const DriveTestServer::Item& item, bool onlyIdAndName) {
    if (onlyIdAndName)
        return {{QStringLiteral("id"), item.id}, {QStringLiteral("name"), item.name}};
    return {{QStringLiteral("kind"), QStringLiteral("drive#file")},
            {QStringLiteral("id"), item.id},
            {QStringLiteral("name"), item.name},
            {QStringLiteral("mimeType"), item.mimeType}};
}
} // namespace

DriveTestServer::DriveTestServer(const GoogleOAuthTestServer& oauth, QObject* parent)
    : QObject(parent)
    , m_oauth(oauth) {
    m_http.route("GET", "/drive/v3/files", [this](const HttpRequest& r) { return list(r); });
    m_http.route("POST", "/drive/v3/files", [this](const HttpRequest& r) { return create(r); });
}

QString DriveTestServer::addItem(const QString& name, const QString& mimeType,
                                 const QString& parent, const QByteArray& content) {
    const QString id = QStringLiteral("1Fx_item-%1").arg(m_items.size() + 1);
    m_items.append({id, name, mimeType, parent, content});
    m_http.route("GET", "/drive/v3/files/" + id.toLatin1(), [this, content](const HttpRequest& r) {
        if (!authorized(r))
            return driveError(401, QStringLiteral("Request had invalid authentication."));
        if (r.query.queryItemValue(QStringLiteral("alt")) != QLatin1String("media"))
            return driveError(400, QStringLiteral("Only media downloads are served here."));
        return HttpResponse::bytes(r, content, "audio/mpeg");
    });
    return id;
}

QList<DriveTestServer::Item> DriveTestServer::itemsNamed(const QString& name) const {
    QList<Item> named;
    for (const Item& item : m_items)
        if (item.name == name)
            named.append(item);
    return named;
}

bool DriveTestServer::authorized(const HttpRequest& request) const {
    const QByteArray header = request.header("authorization");
    return header.startsWith("Bearer ") && m_oauth.acceptsAccessToken(header.mid(7));
}

HttpResponse DriveTestServer::list(const HttpRequest& request) const {
    if (!authorized(request))
        return driveError(401, QStringLiteral("Request had invalid authentication."));
    if (m_listStatus)
        return driveError(m_listStatus, QStringLiteral("Backend Error"));

    static const QRegularExpression byName(
        QStringLiteral("^mimeType = '([^']*)' and name = '([^']*)'$"));
    static const QRegularExpression byParent(QStringLiteral("^'([^']*)' in parents$"));
    const QString q = request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
    const QString fields =
        request.query.queryItemValue(QStringLiteral("fields"), QUrl::FullyDecoded);
    if (!fields.isEmpty() && fields != QLatin1String("files(id, name)"))
        return driveError(400, QStringLiteral("Invalid field selection."));

    QList<Item> matching;
    if (const auto match = byName.match(q); match.hasMatch()) {
        for (const Item& item : m_items)
            if (item.mimeType == match.captured(1) && item.name == match.captured(2))
                matching.append(item);
    } else if (const auto parent = byParent.match(q); parent.hasMatch()) {
        const bool known = std::any_of(m_items.begin(), m_items.end(), [&](const Item& item) {
            return item.id == parent.captured(1);
        });
        if (!known)
            return driveError(404, QStringLiteral("File not found: ") + parent.captured(1));
        for (const Item& item : m_items)
            if (item.parent == parent.captured(1))
                matching.append(item);
    } else {
        return driveError(400, QStringLiteral("Invalid Value"));
    }

    const int offset = request.query.queryItemValue(QStringLiteral("pageToken")).toInt();
    QJsonArray files;
    for (const Item& item : matching.mid(offset, m_pageSize))
        files.append(record(item, !fields.isEmpty()));
    QJsonObject answer{{QStringLiteral("kind"), QStringLiteral("drive#fileList")},
                       {QStringLiteral("incompleteSearch"), false},
                       {QStringLiteral("files"), files}};
    if (offset + m_pageSize < matching.size())
        answer.insert(QStringLiteral("nextPageToken"), QString::number(offset + m_pageSize));
    return HttpResponse::json(QJsonDocument(answer).toJson());
}

HttpResponse DriveTestServer::create(const HttpRequest& request) {
    if (!authorized(request))
        return driveError(401, QStringLiteral("Request had invalid authentication."));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString name = body.value(u"name").toString();
    if (name.isEmpty())
        return driveError(400, QStringLiteral("A name is required."));
    addItem(name, body.value(u"mimeType").toString());
    return HttpResponse::json(QJsonDocument(record(m_items.last(), false)).toJson());
}
