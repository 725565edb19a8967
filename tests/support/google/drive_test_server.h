#pragma once

#include "drive_test_item.h"
#include "drive_test_uploads.h"

#include "support/loopback_http_server.h"

#include <QHash>
#include <QList>
#include <QString>

class GoogleOAuthTestServer;

// Drive v3 on 127.0.0.1, as Google documents it for an app holding the drive.file scope:
// files.list with the "q" language (DriveQuery), "fields" (DriveFields), "pageSize" (100 by
// default, at most 1000) and opaque page tokens; files.get with its metadata or, with
// alt=media, the content (Range honoured); files.create of a folder or metadata-only file.
// Items made on the Drive website are invisible: listings leave them out and getting them
// answers 404, as Drive does. Every request needs a bearer token the OAuth test server issued
// and still accepts. Resumable uploads (DriveTestUploads) add their files to the same items.
class DriveTestServer : public QObject {
    Q_OBJECT

public:
    explicit DriveTestServer(const GoogleOAuthTestServer& oauth, QObject* parent = nullptr);

    bool listen() { return m_http.listen(); }
    // The Google APIs root the gateway is given ("http://127.0.0.1:<port>/").
    QUrl baseUrl() const { return m_http.url(QStringLiteral("/")); }
    LoopbackHttpServer& http() { return m_http; }
    DriveTestUploads& uploads() { return m_uploads; }

    // An item made through the API by the app's own OAuth client, so visible to it.
    QString addItem(const QString& name, const QString& mimeType, const QString& parent = {},
                    const QByteArray& content = {});
    // An item the user made on the Drive website: the app never sees it.
    QString addWebItem(const QString& name, const QString& mimeType, const QString& parent = {});
    // Adds the item under a new id, which it returns.
    QString insert(DriveTestItem item);
    DriveTestItem* item(const QString& id);
    void trash(const QString& id);
    QList<DriveTestItem> itemsNamed(const QString& name) const;

    // Drive may answer a page with fewer items than asked for even before the end of the
    // listing; this caps every page at `size` items.
    void setMaxPageSize(int size) { m_maxPageSize = size; }
    // Answers every files.list with this status (0: answer normally).
    void setListStatus(int status) { m_listStatus = status; }

    bool authorized(const HttpRequest& request) const;
    // The item, when the app may see it.
    const DriveTestItem* visible(const QString& id) const;

private:
    struct PageCursor {
        QString query;
        QString fields;
        int pageSize = 0;
        qsizetype offset = 0;
    };

    HttpResponse list(const HttpRequest& request);
    HttpResponse get(const HttpRequest& request) const;
    HttpResponse create(const HttpRequest& request);

    const GoogleOAuthTestServer& m_oauth;
    LoopbackHttpServer m_http;
    QList<DriveTestItem> m_items;
    QHash<QString, PageCursor> m_pageCursors;
    int m_maxPageSize = 1000;
    int m_listStatus = 0;
    int m_serial = 0;
    DriveTestUploads m_uploads;
};
