#pragma once

#include "support/loopback_http_server.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// LRCLIB on 127.0.0.1, answering in the shapes of its documentation (https://lrclib.net/docs):
// GET /api/get needs track_name and artist_name, matches names without regard to case (and the
// album when one is given) and a duration within 2 s, and answers 404 TrackNotFound otherwise;
// GET /api/search needs track_name or q, matches words of the names whatever the duration, and
// answers an array (at most 20). A record without lyrics is instrumental. Query values are
// decoded as a form is: "+" is a space.
class LrclibTestServer {
public:
    struct Record {
        QString trackName;
        QString artistName;
        QString albumName;
        double duration = 0;
        std::optional<QString> plainLyrics;
        std::optional<QString> syncedLyrics;
    };

    LrclibTestServer();

    bool listen() { return m_http.listen(); }
    QUrl baseUrl() const { return m_http.url(); }
    // Records are searched in the order they were added. Returns the record's id.
    qint64 add(Record record);
    // From now on every request is read and never answered.
    void stall();

    QList<HttpRequest> requestsTo(const QByteArray& path) const { return m_http.requestsTo(path); }
    const QList<HttpRequest>& requests() const { return m_http.requests(); }

private:
    HttpResponse get(const HttpRequest& request) const;
    HttpResponse search(const HttpRequest& request) const;
    QJsonObject json(qsizetype index) const;

    LoopbackHttpServer m_http;
    QList<Record> m_records;
};
