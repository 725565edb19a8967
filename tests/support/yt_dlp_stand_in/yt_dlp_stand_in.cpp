/*
 * Prepares, in this process's environment, what the program at YT_DLP_STAND_IN_PROGRAM reads: the
 * loopback server's base address, a call-log path, and either a catalogue file or an audio file.
 * Construction starts the server and sets the address and log variables. serveBuiltInCatalogue or
 * setCatalogue then picks the catalogue, and calls reads back the log. The destructor unsets all
 * four variables. m_ready is only ever ANDed, so one failed step leaves it false.
 */
#include "yt_dlp_stand_in.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

namespace {
// Every variable this class may set, so the destructor can clear them whether or not they were
// set.
const char* const kVariables[] = {"YT_DLP_STAND_IN_BASE_URL", "YT_DLP_STAND_IN_CATALOGUE",
                                  "YT_DLP_STAND_IN_LOG", "YT_DLP_STAND_IN_AUDIO_FILE"};
}

YtDlpStandIn::YtDlpStandIn() {
    // False if the temporary directory or the listen failed. The variables below are set either
    // way.
    m_ready = m_dir.isValid() && m_server.listen();
    qputenv("YT_DLP_STAND_IN_BASE_URL", m_server.url().toString().toUtf8());
    qputenv("YT_DLP_STAND_IN_LOG", m_dir.filePath(QStringLiteral("calls.log")).toUtf8());
}

YtDlpStandIn::~YtDlpStandIn() {
    for (const char* variable : kVariables)
        qunsetenv(variable);
}

QString YtDlpStandIn::program() {
    // The path comes from the compile-time definition YT_DLP_STAND_IN_PROGRAM.
    return QStringLiteral(YT_DLP_STAND_IN_PROGRAM);
}

std::unique_ptr<YtDlpYouTubeClient> YtDlpStandIn::client(const QString& program,
                                                         const QString& missingProgramAdvice) {
    using namespace std::chrono_literals;
    return std::make_unique<YtDlpYouTubeClient>(program, missingProgramAdvice, 20s, 1000);
}

void YtDlpStandIn::serveBuiltInCatalogue(const QByteArray& audio, const QByteArray& captionsJson3) {
    const QString path = m_dir.filePath(QStringLiteral("audio.wav"));
    QFile file(path);
    // A failed open or a short write clears m_ready.
    m_ready = m_ready && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              file.write(audio) == audio.size();
    // Unsetting the catalogue variable means the program is given no catalogue file.
    qunsetenv("YT_DLP_STAND_IN_CATALOGUE");
    qputenv("YT_DLP_STAND_IN_AUDIO_FILE", path.toUtf8());
    // As YouTube's media servers do, the bytes need the headers the format was listed with.
    m_server.route("GET", "/stand-in/audio.wav", [audio](const HttpRequest& request) {
        // Any other user agent, or none at all, gets a 403.
        if (request.header("user-agent") != "Mozilla/5.0")
            return HttpResponse::text("forbidden", 403);
        return HttpResponse::bytes(request, audio, "audio/wav");
    });
    m_server.route("GET", "/stand-in/captions", [captionsJson3](const HttpRequest&) {
        return HttpResponse::json(captionsJson3);
    });
}

void YtDlpStandIn::setCatalogue(const QJsonObject& catalogue) {
    const QString path = m_dir.filePath(QStringLiteral("catalogue.json"));
    QFile file(path);
    m_ready = m_ready && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              file.write(QJsonDocument(catalogue).toJson()) > 0;
    // Set even when the write failed.
    qputenv("YT_DLP_STAND_IN_CATALOGUE", path.toUtf8());
}

QList<QStringList> YtDlpStandIn::calls() const {
    QList<QStringList> calls;
    QFile log(m_dir.filePath(QStringLiteral("calls.log")));
    // No log file yet, meaning no calls so far, gives an empty list.
    if (!log.open(QIODevice::ReadOnly))
        return calls;
    // Each non-empty log line is parsed as a JSON array of one call's arguments. A line that is
    // not an array gives an empty argument list. Non-string elements become empty strings.
    for (const QByteArray& line : log.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList arguments;
        for (const QJsonValue& argument : QJsonDocument::fromJson(line).array())
            arguments << argument.toString();
        calls << arguments;
    }
    return calls;
}

QJsonObject YtDlpStandIn::video(const QString& title, const QJsonValue& durationSeconds,
                                const QJsonArray& formats, bool live) {
    return {{QStringLiteral("title"), title},
            {QStringLiteral("channel"), QString(QStringLiteral("Channel of ") + title)},
            {QStringLiteral("duration"), durationSeconds},
            {QStringLiteral("live"), live},
            {QStringLiteral("formats"), formats}};
}

QJsonObject YtDlpStandIn::audioFormat(const QString& path, double abr, const QJsonValue& filesize) {
    return {{QStringLiteral("id"), QStringLiteral("251")},
            {QStringLiteral("acodec"), QStringLiteral("opus")},
            {QStringLiteral("vcodec"), QStringLiteral("none")},
            {QStringLiteral("ext"), QStringLiteral("webm")},
            {QStringLiteral("abr"), abr},
            {QStringLiteral("tbr"), abr + 1},
            {QStringLiteral("filesize"), filesize},
            {QStringLiteral("path"), path}};
}

QJsonObject YtDlpStandIn::captionTrack(const QString& name, const QString& path,
                                       const QStringList& exts) {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("path"), path},
            {QStringLiteral("exts"), QJsonArray::fromStringList(exts)}};
}
