// Upload throughput of a 200 MB file through GDriveImpl::uploadAudioFile (the folder's listing,
// the check for a copy already there, a resumable session, 8 MiB chunks) against curl opening a
// resumable session on the same loopback Drive server and sending the file in one PUT, and the
// same two requests through a bare QNetworkAccessManager, which tells the uploader's cost from
// Qt's. Target: ours at least 0.9x curl's throughput. The Drive server answers from a thread of
// its own, as a remote Drive does not wait for the app's event loop (nor the app for Drive's).
// Run with bench/drive/run.sh: the sign-in keeps its grant in the keyring, as in the app.
#include "zelto_player/features/cloud/data/g_drive_impl.h"
#include "zelto_player/features/cloud/drive_fixture.h"

#include "platform/google_oauth/authenticated_http_client.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>

namespace {
constexpr qint64 kFileBytes = 200'000'000;
constexpr int kRounds = 5;
constexpr int kTimeLimitMs = 300'000;
const QString audioType = QStringLiteral("audio/mpeg");
// The fields the app asks of a finished upload, so that the server's answer costs the same.
const QString uploadedFields =
    QStringLiteral("id,name,size,mimeType,md5Checksum,appProperties,modifiedTime");

double median(QList<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

double megabytesPerSecond(double ms) {
    return kFileBytes / 1e6 / (ms / 1e3);
}

bool writeNoise(const QString& path) {
    QList<quint32> words(kFileBytes / sizeof(quint32));
    QRandomGenerator::global()->fillRange(words.data(), words.size());
    QFile file(path);
    const auto bytes = qint64(words.size() * sizeof(quint32));
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(words.constData()), bytes) == bytes;
}

// Runs curl with the event loop going on meanwhile; its standard output.
QByteArray runCurl(const QStringList& arguments) {
    QProcess curl;
    QEventLoop loop;
    QObject::connect(&curl, &QProcess::finished, &loop, &QEventLoop::quit);
    curl.start(QStringLiteral("curl"), arguments);
    if (!curl.waitForStarted())
        return {};
    QTimer::singleShot(kTimeLimitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return curl.exitCode() == 0 ? curl.readAllStandardOutput() : QByteArray();
}

// Serves an HTTP server from a thread of its own while it lives; back on the creating thread
// afterwards, where its owner ends it.
class ServerThread {
public:
    explicit ServerThread(LoopbackHttpServer& http)
        : m_http(http)
        , m_home(http.thread()) {
        m_thread.start();
        m_http.moveToThread(&m_thread);
    }
    ~ServerThread() {
        QMetaObject::invokeMethod(
            &m_http, [this] { m_http.moveToThread(m_home); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

private:
    LoopbackHttpServer& m_http;
    QThread* m_home;
    QThread m_thread;
};
} // namespace

class BenchDriveUpload : public QObject {
    Q_OBJECT

    DriveFixture m_env;
    QTemporaryDir m_dir;
    QNetworkAccessManager m_network;
    QString m_folderId;
    QString m_path;
    QByteArray m_bearer;
    QString m_curlHeaders;

    // The headers that open a resumable session, as Drive's documentation lists them.
    QList<std::pair<QByteArray, QByteArray>> sessionHeaders() const {
        return {{"Authorization", m_bearer},
                {"Content-Type", "application/json; charset=UTF-8"},
                {"X-Upload-Content-Type", audioType.toLatin1()},
                {"X-Upload-Content-Length", QByteArray::number(kFileBytes)}};
    }

    QUrl sessionUrl() const {
        QUrl url = m_env.drive->baseUrl().resolved(QUrl(QStringLiteral("upload/drive/v3/files")));
        url.setQuery(QStringLiteral("uploadType=resumable&fields=") + uploadedFields);
        return url;
    }

    QByteArray sessionMetadata(const QString& name) const {
        const QJsonObject metadata{{QStringLiteral("name"), name},
                                   {QStringLiteral("parents"), QJsonArray{m_folderId}},
                                   {QStringLiteral("mimeType"), audioType}};
        return QJsonDocument(metadata).toJson(QJsonDocument::Compact);
    }

    static QString contentRange() {
        return QStringLiteral("bytes 0-%1/%2").arg(kFileBytes - 1).arg(kFileBytes);
    }

    // curl's session headers, kept in a file so that the token is not on its command line.
    QString writeCurlHeaders() const {
        const QString path = m_dir.filePath(QStringLiteral("session-headers"));
        QByteArray lines;
        for (const auto& [name, value] : sessionHeaders())
            lines += name + ": " + value + '\n';
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(lines) == lines.size() ? path
                                                                                    : QString();
    }

    // A session opened with curl, then the whole file in one PUT; the new file's id.
    QString uploadWithCurl(const QString& name) {
        const QByteArray head =
            runCurl({QStringLiteral("-sS"), QStringLiteral("-D"), QStringLiteral("-"),
                     QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-H"),
                     u'@' + m_curlHeaders, QStringLiteral("--data-binary"),
                     QString::fromUtf8(sessionMetadata(name)), sessionUrl().toString()});
        QByteArray session;
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("location:"))
                session = line.mid(9).trimmed();
        if (session.isEmpty())
            return {};
        // "Expect:" off: curl would otherwise wait a second for a "100 Continue".
        const QByteArray answer = runCurl(
            {QStringLiteral("-sS"), QStringLiteral("--upload-file"), m_path, QStringLiteral("-H"),
             QStringLiteral("Expect:"), QStringLiteral("-H"),
             QStringLiteral("Content-Range: ") + contentRange(), QString::fromLatin1(session)});
        return QJsonDocument::fromJson(answer).object().value(u"id").toString();
    }

    // The same two requests through a bare QNetworkAccessManager: Qt's HTTP stack without the
    // app's uploader around it.
    QString uploadWithQt(const QString& name) {
        QNetworkRequest open(sessionUrl());
        for (const auto& [header, value] : sessionHeaders())
            open.setRawHeader(header, value);
        const std::unique_ptr<QNetworkReply> opened(m_network.post(open, sessionMetadata(name)));
        waitFor(*opened);
        const QUrl session = QUrl::fromEncoded(opened->rawHeader("Location"));
        QFile file(m_path);
        if (session.isEmpty() || !file.open(QIODevice::ReadOnly))
            return {};
        QNetworkRequest put(session);
        put.setRawHeader("Content-Range", contentRange().toLatin1());
        const std::unique_ptr<QNetworkReply> sent(m_network.put(put, &file));
        waitFor(*sent);
        return QJsonDocument::fromJson(sent->readAll()).object().value(u"id").toString();
    }

    // Waits for the reply while the event loop goes on.
    static void waitFor(QNetworkReply& reply) {
        QEventLoop loop;
        QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kTimeLimitMs, &loop, &QEventLoop::quit);
        if (!reply.isFinished())
            loop.exec();
    }

    // Puts the uploaded file in the bin and frees its bytes: the next upload of the same
    // content is not a copy already there. Between uploads the server's thread is idle.
    void discard(const QString& id) {
        DriveTestItem* item = m_env.drive->item(id);
        QVERIFY(item);
        QCOMPARE(item->content.size(), kFileBytes);
        item->content.clear();
        m_env.drive->trash(id);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("noise.mp3"));
        QVERIFY(writeNoise(m_path));
        QVERIFY(m_env.start());
    }
    void cleanupTestCase() { m_env.stop(); }

    void uploadAgainstCurl() {
        GDriveImpl drive(m_env.drive->baseUrl(), m_env.context());
        // Signed in and the folder made before the clock runs, as for a user of the app.
        const auto folder = awaitTask(drive.getFolderId());
        QVERIFY(folder && *folder);
        m_folderId = **folder;
        const auto client = awaitTask(drive.authenticateClient());
        QVERIFY(client);
        m_bearer = "Bearer " + (*client)->credentials().accessToken.data.toLatin1();
        m_curlHeaders = writeCurlHeaders();
        QVERIFY(!m_curlHeaders.isEmpty());
        const ServerThread serving(m_env.drive->http());

        // Each way's time for each round; a way that failed ends the round.
        QList<double> ours;
        QList<double> qt;
        QList<double> curl;
        const auto timed = [this](QList<double>& times, const std::function<QString()>& upload) {
            QElapsedTimer timer;
            timer.start();
            const QString id = upload();
            times << timer.nsecsElapsed() / 1e6;
            QVERIFY(!id.isEmpty());
            discard(id);
        };
        const QList<std::function<void(int)>> ways{
            [&](int round) {
                timed(ours, [&]() -> QString {
                    const auto uploaded =
                        awaitTask(drive.uploadAudioFile({m_path,
                                                         QStringLiteral("ours %1.mp3").arg(round),
                                                         audioType,
                                                         {},
                                                         {},
                                                         {}}),
                                  kTimeLimitMs);
                    return uploaded && !uploaded->alreadyThere ? uploaded->file.id : QString();
                });
            },
            [&](int round) {
                timed(qt, [&] { return uploadWithQt(QStringLiteral("qt %1.mp3").arg(round)); });
            },
            [&](int round) {
                timed(curl,
                      [&] { return uploadWithCurl(QStringLiteral("curl %1.mp3").arg(round)); });
            }};
        // Each round starts with another way, so that the shared machine's load weighs on all
        // alike.
        for (int round = 0; round < kRounds; ++round) {
            for (qsizetype way = 0; way < ways.size(); ++way) {
                ways[(round + way) % ways.size()](round);
                if (QTest::currentTestFailed())
                    return;
            }
        }
        qInfo() << "each upload (ms): ours" << ours << "Qt alone" << qt << "curl" << curl;
        const double ratio = median(curl) / median(ours);
        qInfo("200 MB upload: uploadAudioFile %.0f ms (%.0f MB/s), QNetworkAccessManager alone "
              "%.0f ms (%.0f MB/s), curl %.0f ms (%.0f MB/s); throughput against curl: ours "
              "%.2f, Qt alone %.2f (medians of %d rounds)",
              median(ours), megabytesPerSecond(median(ours)), median(qt),
              megabytesPerSecond(median(qt)), median(curl), megabytesPerSecond(median(curl)), ratio,
              median(curl) / median(qt), kRounds);
        QVERIFY(ratio >= 0.9);
    }
};

QTEST_GUILESS_MAIN(BenchDriveUpload)
#include "bench_drive_upload.moc"
