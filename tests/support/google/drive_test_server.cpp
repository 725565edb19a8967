/*
 * Serves Drive's files.list, files.get and files.create on the loopback HTTP server. All items
 * live in one list, which addItem, addWebItem, create and the resumable uploads fill through
 * insert. Every route first checks the bearer token against the OAuth test server. Routes then
 * look items up through visible, which hides items the app did not make. files.list filters the
 * items with DriveQuery, shapes each file with DriveFields and pages through the matches. Its page
 * tokens map to stored cursors, and a token is accepted only together with the query it came from.
 */
#include "drive_test_server.h"

#include "drive_fields.h"
#include "drive_query.h"
#include "drive_test_error.h"
#include "google_oauth_test_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The exact routes and the "/files/<id>" prefix route both use this path. get reads the id as
// whatever follows it and the slash.
const QByteArray filesPath = "/drive/v3/files";

HttpResponse invalidValue(const QString& parameter) {
    return driveError(400, QStringLiteral("Invalid Value"), QStringLiteral("invalid"), parameter);
}

HttpResponse invalidFields(const QString& fields) {
    return driveError(400, QStringLiteral("Invalid field selection ") + fields,
                      QStringLiteral("invalidParameter"), QStringLiteral("fields"));
}

HttpResponse notFound(const QString& id) {
    return driveError(404, QStringLiteral("File not found: ") + id + QLatin1Char('.'),
                      QStringLiteral("notFound"), QStringLiteral("fileId"));
}

// Fully decoded, so a "q" with encoded quotes or spaces reaches DriveQuery as written. An absent
// key gives an empty string.
QString parameter(const HttpRequest& request, const char* key) {
    return request.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}
} // namespace

DriveTestServer::DriveTestServer(const GoogleOAuthTestServer& oauth, QObject* parent)
    : QObject(parent)
    , m_oauth(oauth)
    , m_uploads(*this) {
    m_http.route("GET", filesPath, [this](const HttpRequest& r) { return list(r); });
    m_http.route("POST", filesPath, [this](const HttpRequest& r) { return create(r); });
    // The prefix route catches any GET below "/drive/v3/files/". For example,
    // "/drive/v3/files/1Fx_item-3" reaches get, which reads the id "1Fx_item-3".
    m_http.routePrefix("GET", filesPath + '/', [this](const HttpRequest& r) { return get(r); });
}

namespace {
// An empty parent leaves parents empty, so the item gets no parents entry at all.
DriveTestItem itemIn(const QString& name, const QString& mimeType, const QString& parent) {
    DriveTestItem item;
    item.name = name;
    item.mimeType = mimeType;
    if (!parent.isEmpty())
        item.parents = {parent};
    return item;
}
} // namespace

QString DriveTestServer::addItem(const QString& name, const QString& mimeType,
                                 const QString& parent, const QByteArray& content) {
    DriveTestItem item = itemIn(name, mimeType, parent);
    item.content = content;
    return insert(std::move(item));
}

QString DriveTestServer::addWebItem(const QString& name, const QString& mimeType,
                                    const QString& parent) {
    DriveTestItem item = itemIn(name, mimeType, parent);
    item.madeByApp = false;
    return insert(std::move(item));
}

// Ids come from a counter that only grows, so they never repeat: the third insert gets
// "1Fx_item-3". The id is read back from the list because item has been moved.
QString DriveTestServer::insert(DriveTestItem item) {
    item.id = QStringLiteral("1Fx_item-%1").arg(++m_serial);
    m_items.append(std::move(item));
    return m_items.last().id;
}

// Unlike visible, this also finds items the app did not make. It returns a pointer into m_items,
// which a later insert may move when the list grows.
DriveTestItem* DriveTestServer::item(const QString& id) {
    for (DriveTestItem& candidate : m_items)
        if (candidate.id == id)
            return &candidate;
    return nullptr;
}

// Unknown ids are ignored. A trashed item stays in the list under the same id; only its flag
// changes.
void DriveTestServer::trash(const QString& id) {
    if (DriveTestItem* found = item(id))
        found->trashed = true;
}

// Returns copies of every item with that name, trashed and web-made ones included.
QList<DriveTestItem> DriveTestServer::itemsNamed(const QString& name) const {
    QList<DriveTestItem> named;
    for (const DriveTestItem& candidate : m_items)
        if (candidate.name == name)
            named.append(candidate);
    return named;
}

// mid(7) strips the seven bytes of "Bearer ". The prefix check is case-sensitive.
bool DriveTestServer::authorized(const HttpRequest& request) const {
    const QByteArray header = request.header("authorization");
    return header.startsWith("Bearer ") && m_oauth.acceptsAccessToken(header.mid(7));
}

// Stops at the first item with that id. A web-made item gives null just like an unknown id, which
// is why the routes answer 404 for it.
const DriveTestItem* DriveTestServer::visible(const QString& id) const {
    for (const DriveTestItem& candidate : m_items)
        if (candidate.id == id)
            return candidate.madeByApp ? &candidate : nullptr;
    return nullptr;
}

HttpResponse DriveTestServer::list(const HttpRequest& request) {
    if (!authorized(request))
        return driveError(401, QStringLiteral("Invalid Credentials"), QStringLiteral("authError"));
    // Checked after authorization, so a bad token still gets 401 while a list status is set.
    if (m_listStatus)
        return driveError(m_listStatus, QStringLiteral("Backend Error"),
                          QStringLiteral("backendError"));

    // A page token continues the listing it came from, with the same query.
    PageCursor cursor{parameter(request, "q"), parameter(request, "fields"), 100, 0};
    // pageSize is checked only when present. "0", "1001" and "ten" all answer 400 on pageSize; an
    // absent pageSize keeps 100.
    if (request.query.hasQueryItem(QStringLiteral("pageSize"))) {
        bool isNumber = false;
        cursor.pageSize = parameter(request, "pageSize").toInt(&isNumber);
        if (!isNumber || cursor.pageSize < 1 || cursor.pageSize > 1000)
            return invalidValue(QStringLiteral("pageSize"));
    }
    // A token restores only the offset; fields and pageSize come from this request. A token sent
    // with a different q is refused. Cursors are never removed, so a token can be used again.
    if (const QString token = parameter(request, "pageToken"); !token.isEmpty()) {
        const auto known = m_pageCursors.constFind(token);
        if (known == m_pageCursors.constEnd() || known->query != cursor.query)
            return invalidValue(QStringLiteral("pageToken"));
        cursor.offset = known->offset;
    }
    const std::optional<DriveFields> fields = DriveFields::forList(cursor.fields);
    if (!fields)
        return invalidFields(cursor.fields);
    std::optional<DriveQuery> query = DriveQuery::parse(cursor.query);
    // An empty q means no filter at all. A non-empty q that fails to parse answers 400 on "q".
    if (!cursor.query.isEmpty() && !query)
        return invalidValue(QStringLiteral("q"));
    // Every parent id the query names must be visible to the app. A web-made or unknown folder
    // answers 404.
    for (const QString& parent : query ? query->parentIds() : QSet<QString>())
        if (!visible(parent))
            return notFound(parent);

    // Matches are collected afresh for each page. Items added or trashed between pages therefore
    // shift what a stored offset points at.
    QList<const DriveTestItem*> matching;
    for (const DriveTestItem& candidate : m_items)
        if (candidate.madeByApp && (!query || query->matches(candidate)))
            matching.append(&candidate);

    // Example: offset 100, pageSize 100, m_maxPageSize 30 and 250 matches give pageEnd = min(130,
    // 250) = 130. The page then holds 30 files, and its token resumes at 130.
    const qsizetype pageEnd = std::min<qsizetype>(
        cursor.offset + std::min(cursor.pageSize, m_maxPageSize), matching.size());
    QJsonArray files;
    for (qsizetype at = cursor.offset; at < pageEnd; ++at)
        files.append(fields->render(*matching[at]));
    QJsonObject answer;
    // Each top-level key appears only if the field selection names it, so fields=files(id) gives
    // neither kind nor a token.
    if (fields->has(QStringLiteral("kind")))
        answer.insert(QStringLiteral("kind"), QStringLiteral("drive#fileList"));
    if (fields->has(QStringLiteral("incompleteSearch")))
        answer.insert(QStringLiteral("incompleteSearch"), false);
    if (fields->has(QStringLiteral("files")))
        answer.insert(QStringLiteral("files"), files);
    // A token is issued only while matches remain and nextPageToken was selected.
    if (pageEnd < matching.size() && fields->has(QStringLiteral("nextPageToken"))) {
        // Each token is numbered from the count of stored cursors. The cursor hash only grows, so
        // every new token differs from the earlier ones.
        const QString token = QString::fromLatin1(
            QByteArray("~!!~page-" + QByteArray::number(m_pageCursors.size() + 1))
                .toBase64(QByteArray::Base64UrlEncoding));
        // The cursor's offset is pageEnd, so the next request starts right after this page.
        m_pageCursors.insert(token, {cursor.query, cursor.fields, cursor.pageSize, pageEnd});
        answer.insert(QStringLiteral("nextPageToken"), token);
    }
    return HttpResponse::json(QJsonDocument(answer).toJson());
}

HttpResponse DriveTestServer::get(const HttpRequest& request) const {
    if (!authorized(request))
        return driveError(401, QStringLiteral("Invalid Credentials"), QStringLiteral("authError"));
    // The id is the rest of the path after the slash, read as UTF-8 and not percent-decoded here.
    const QString id = QString::fromUtf8(request.path.mid(filesPath.size() + 1));
    const DriveTestItem* found = visible(id);
    if (!found)
        return notFound(id);
    // alt=media ignores fields. Folders hold no bytes, so they answer 403.
    if (parameter(request, "alt") == QLatin1String("media")) {
        if (found->isFolder())
            return driveError(403,
                              QStringLiteral("Only files with binary content can be "
                                             "downloaded."),
                              QStringLiteral("fileNotDownloadable"), QStringLiteral("alt"));
        // The request is passed along so the response can follow its Range header.
        return HttpResponse::bytes(request, found->content, found->mimeType.toUtf8());
    }
    const std::optional<DriveFields> fields = DriveFields::forFile(parameter(request, "fields"));
    if (!fields)
        return invalidFields(parameter(request, "fields"));
    return HttpResponse::json(QJsonDocument(fields->render(*found)).toJson());
}

HttpResponse DriveTestServer::create(const HttpRequest& request) {
    if (!authorized(request))
        return driveError(401, QStringLiteral("Invalid Credentials"), QStringLiteral("authError"));
    // Fields are checked before the body, so an invalid selection answers 400 and creates nothing.
    const std::optional<DriveFields> fields = DriveFields::forFile(parameter(request, "fields"));
    if (!fields)
        return invalidFields(parameter(request, "fields"));
    // A body that is not a JSON object reads as empty, so the defaults "Untitled" and
    // application/octet-stream apply.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    DriveTestItem created;
    // Drive names a file without a name "Untitled".
    created.name = body.value(u"name").toString(QStringLiteral("Untitled"));
    created.mimeType = body.value(u"mimeType").toString(QStringLiteral("application/octet-stream"));
    // Parents are checked in order, and the first one not visible answers 404 before insert runs,
    // so nothing is created. Non-string entries become empty strings, which no id matches.
    for (const QJsonValue& parent : body.value(u"parents").toArray()) {
        if (!visible(parent.toString()))
            return notFound(parent.toString());
        created.parents.append(parent.toString());
    }
    created.appProperties = body.value(u"appProperties").toObject();
    const QString id = insert(std::move(created));
    // The item is fetched again by id because created was moved into the list. It has no content,
    // and its modifiedTime is the default set when it was constructed.
    return HttpResponse::json(QJsonDocument(fields->render(*item(id))).toJson());
}
