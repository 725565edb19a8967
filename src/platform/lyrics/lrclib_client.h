#pragma once

#include "lrclib_record.h"

#include "common/platform_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QUrl>

#include <chrono>
#include <optional>
#include <utility>

// What LRCLIB matches a track by: the names its tags give and its length.
struct LrclibQuery {
    QString trackName;
    QString artistName; // /api/get needs one; /api/search does without
    QString albumName;  // optional
    std::optional<int> durationSeconds;
};

// LRCLIB's public HTTP API (https://lrclib.net/docs): lyrics records by a track's signature and
// by search. Every answer is bounded in time and size.
class LrclibClient {
public:
    static constexpr std::chrono::milliseconds kTimeout{15000};
    static constexpr qint64 kMaxAnswerBytes = 2 * 1024 * 1024;
    // https://lrclib.net
    static QUrl defaultBase();

    // userAgent names the app and its version, as LRCLIB asks of the programs that use it.
    LrclibClient(QUrl base, QByteArray userAgent, std::chrono::milliseconds timeout = kTimeout,
                 qint64 maxAnswerBytes = kMaxAnswerBytes);

    // GET /api/get: the record of the track's signature (LRCLIB matches a length within 2 s);
    // none when LRCLIB answers 404 TrackNotFound.
    QCoro::Task<Outcome<std::optional<LrclibRecord>>> get(LrclibQuery query);
    // GET /api/search by title and, when given, artist: LRCLIB's matches, whatever their length.
    QCoro::Task<Outcome<QList<LrclibRecord>>> search(LrclibQuery query);

private:
    struct Answer {
        int status = 0;
        QByteArray body;
    };
    using Parameters = QList<std::pair<QString, QString>>;

    QCoro::Task<Outcome<Answer>> fetch(QString path, Parameters parameters);

    QUrl m_base;
    QByteArray m_userAgent;
    std::chrono::milliseconds m_timeout;
    qint64 m_maxAnswerBytes;
    QNetworkAccessManager m_network;
};
