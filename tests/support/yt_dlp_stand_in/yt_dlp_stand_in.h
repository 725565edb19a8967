#pragma once

#include "platform/youtube/yt_dlp_youtube_client.h"
#include "support/loopback_http_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

// Drives the yt-dlp stand-in program (yt_dlp_stand_in.py, its interface is described at its
// top) from a test: a loopback server for the stream and caption URLs it prints, a catalogue
// file, and the log of the calls it received. Sets the stand-in's environment variables for
// this process, so one instance at a time.
class YtDlpStandIn {
public:
    YtDlpStandIn();
    ~YtDlpStandIn();

    // The stand-in's path, to give to the client as the yt-dlp program.
    static QString program();
    // The real client running `program` (the stand-in unless told) as yt-dlp, with time
    // limits that a loaded test machine meets.
    static std::unique_ptr<YtDlpYouTubeClient>
    client(const QString& program = YtDlpStandIn::program(),
           const QString& missingProgramAdvice = {});

    bool isReady() const { return m_ready; }
    LoopbackHttpServer& server() { return m_server; }
    // Uses the stand-in's built-in catalogue (three videos found by any search) and serves its
    // stream, /stand-in/audio.wav, with these bytes and its English captions, /stand-in/captions,
    // with this json3 text.
    void serveBuiltInCatalogue(const QByteArray& audio, const QByteArray& captionsJson3);
    // {"searches": {...}, "videos": {...}} as the stand-in reads it.
    void setCatalogue(const QJsonObject& catalogue);
    // The argument lists of the calls made so far.
    QList<QStringList> calls() const;

    // Catalogue pieces.
    static QJsonObject video(const QString& title, const QJsonValue& durationSeconds,
                             const QJsonArray& formats = {}, bool live = false);
    static QJsonObject audioFormat(const QString& path, double abr, const QJsonValue& filesize);
    static QJsonObject captionTrack(const QString& name, const QString& path,
                                    const QStringList& exts = {QStringLiteral("json3"),
                                                               QStringLiteral("srv3")});

private:
    QTemporaryDir m_dir;
    LoopbackHttpServer m_server;
    bool m_ready = false;
};
