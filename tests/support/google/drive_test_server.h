#pragma once

#include "support/loopback_http_server.h"

#include <QList>
#include <QString>

class GoogleOAuthTestServer;

// Drive v3 on 127.0.0.1 for the two listing queries the app makes (its folder by name and
// the items of a parent, with paging), files.create and the media download. Every request
// must carry a bearer token the OAuth test server has issued and not yet expired.
class DriveTestServer : public QObject {
    Q_OBJECT

public:
    struct Item {
        QString id;
        QString name;
        QString mimeType;
        QString parent;
        QByteArray content;
    };

    explicit DriveTestServer(const GoogleOAuthTestServer& oauth, QObject* parent = nullptr);

    bool listen() { return m_http.listen(); }
    // The Google APIs root the gateway is given ("http://127.0.0.1:<port>/").
    QUrl baseUrl() const { return m_http.url(QStringLiteral("/")); }
    LoopbackHttpServer& http() { return m_http; }

    QString addItem(const QString& name, const QString& mimeType, const QString& parent = {},
                    const QByteArray& content = {});
    QList<Item> itemsNamed(const QString& name) const;

    void setPageSize(int size) { m_pageSize = size; }
    // Answers every files.list with this status (0: answer normally).
    void setListStatus(int status) { m_listStatus = status; }

private:
    bool authorized(const HttpRequest& request) const;
    HttpResponse list(const HttpRequest& request) const;
    HttpResponse create(const HttpRequest& request);

    const GoogleOAuthTestServer& m_oauth;
    LoopbackHttpServer m_http;
    QList<Item> m_items;
    int m_pageSize = 100;
    int m_listStatus = 0;
};
