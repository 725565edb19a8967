#include "zelto_player/features/yt_player/data/yt_player_impl.h"
#include "zelto_player/features/yt_player/domain/usecases/yt_player_use_case_impl.h"

#include "platform/youtube/yt_dlp_youtube_client.h"
#include "support/playback/fake_zelto_playlist.h"
#include "support/qcoro_test.h"
#include "support/settings/fake_settings_usecase.h"
#include "support/yt_dlp_stand_in/yt_dlp_stand_in.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}

const QString kId = s("vvvvvvvvvvv");

ZeltoMusicMetaDataModel youtubeTrack(const QString& title) {
    return ZeltoMusicMetaDataModel(title, s("someone"), 0, s(".mp3"), ZeltoMusicSource::youtube,
                                   60s, s("https://www.youtube.com/watch?v=") + kId, QString(), 0);
}

QByteArray fileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

class TestYTPlayerUseCaseImpl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        m_standIn = std::make_unique<YtDlpStandIn>();
        QVERIFY(m_standIn->isReady());
        QVERIFY(m_downloads.emplace().isValid());
        m_settings.setDownloadsFolder(m_downloads->path());
        m_client = YtDlpStandIn::client();
        m_player = std::make_unique<YTPlayerImpl>(*m_client);
        m_useCase = std::make_unique<YTPlayerUseCaseImpl>(*m_player, m_settings);
        m_audio = QByteArray(2500, Qt::Uninitialized);
        for (int i = 0; i < m_audio.size(); ++i)
            m_audio[i] = static_cast<char>(i % 256);
        const QByteArray audio = m_audio;
        m_standIn->server().route("GET", "/audio", [audio](const HttpRequest& r) {
            return HttpResponse::bytes(r, audio);
        });
        setStreamSize(m_audio.size());
    }
    void cleanup() {
        m_useCase.reset();
        m_player.reset();
        m_client.reset();
        m_standIn.reset();
        m_downloads.reset();
    }

    void searchKeepsTracksFromOneSecondToUnderEightMinutes() {
        const QList<std::pair<const char*, QJsonValue>> videos{
            {"7m59s", 479}, {"7m59.9s", 479.9}, {"8m0s", 480},
            {"0.5s", 0.5},  {"1s", 1},          {"no length", QJsonValue::Null},
            {"3m", 180}};
        QJsonArray page;
        QJsonObject catalogue;
        for (const auto& [title, seconds] : videos) {
            const QString id = s("video%1").arg(page.size()).leftJustified(11, u'x');
            page << id;
            catalogue.insert(id, YtDlpStandIn::video(s(title), seconds));
        }
        m_standIn->setCatalogue(
            {{s("searches"), QJsonObject{{s("*"), page}}}, {s("videos"), catalogue}});
        const auto tracks = awaitTask(m_useCase->search(s("q")));
        QVERIFY(tracks);
        QStringList titles;
        for (const ZeltoMusicMetaDataModel& track : *tracks)
            titles << track.title();
        QCOMPARE(titles, QStringList({s("7m59s"), s("7m59.9s"), s("1s"), s("3m")}));
    }

    void searchOutcomes_data() {
        QTest::addColumn<QJsonValue>("page");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("cause"); // of a failure
        QTest::newRow("all too long: empty success")
            << QJsonValue(QJsonArray{s("longlonglon")}) << false << QString();
        QTest::newRow("empty page") << QJsonValue(QJsonArray()) << true << QString();
        QTest::newRow("yt-dlp error") << QJsonValue(QJsonObject{{s("error"), s("offline")}}) << true
                                      << s("yt-dlp failed: ERROR: [youtube:search] q: offline");
    }
    void searchOutcomes() {
        QFETCH(QJsonValue, page);
        QFETCH(bool, fails);
        QFETCH(QString, cause);
        m_standIn->setCatalogue(
            {{s("searches"), QJsonObject{{s("*"), page}}},
             {s("videos"), QJsonObject{{s("longlonglon"), YtDlpStandIn::video(s("L"), 480)}}}});
        const auto tracks = awaitTask(m_useCase->search(s("q")));
        QCOMPARE(tracks.has_value(), !fails);
        if (fails)
            QCOMPARE(tracks.error(), Failures(YtSearchFailure{cause}));
        else
            QVERIFY(tracks->isEmpty());
    }

    void downloadWritesTheStreamUnderTheCleanedTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("cleaned") << s("a|b:c/d") << s("abcd.mp3");
        QTest::newRow("nothing left") << s("|:/") << s("untitled.mp3");
    }
    void downloadWritesTheStreamUnderTheCleanedTitle() {
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        const auto done = awaitTask(m_useCase->downloadMp3(youtubeTrack(title)));
        QVERIFY(done);
        QVERIFY(*done);
        QCOMPARE(QDir(m_downloads->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{fileName});
        QCOMPARE(fileContent(m_downloads->filePath(fileName)), m_audio);
        // Written under an owner-only temporary name, the finished file is readable as usual.
        QVERIFY(QFileInfo(m_downloads->filePath(fileName)).permissions() & QFile::ReadOther);
    }

    // A file of the same name (the user's own, or an earlier download) is never overwritten.
    void downloadKeepsAnEarlierFileOfTheSameName() {
        const QString path = m_downloads->filePath(s("song.mp3"));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write(QByteArray(10'000, 'x'));
        earlier.close();
        QVERIFY(awaitTask(m_useCase->downloadMp3(youtubeTrack(s("song")))));
        QVERIFY(awaitTask(m_useCase->downloadMp3(youtubeTrack(s("song")))));
        QCOMPARE(fileContent(path), QByteArray(10'000, 'x'));
        QCOMPARE(fileContent(m_downloads->filePath(s("song (2).mp3"))), m_audio);
        QCOMPARE(fileContent(m_downloads->filePath(s("song (3).mp3"))), m_audio);
    }

    void brokenDownloadLeavesNoTruncatedFile() {
        const QString path = m_downloads->filePath(s("song.mp3"));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier download");
        earlier.close();
        const QByteArray audio = m_audio;
        m_standIn->server().routeRaw(
            "GET", "/audio", [audio](const HttpRequest& request, QTcpSocket* socket) {
                if (request.header("range").startsWith("bytes=0-")) {
                    LoopbackHttpServer::writeResponse(socket, HttpResponse::bytes(request, audio));
                    return;
                }
                socket->write(
                    "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-1999/2500\r\n"
                    "Content-Length: 1000\r\n\r\n");
                socket->flush();
                socket->disconnectFromHost();
            });
        const auto done = awaitTask(m_useCase->downloadMp3(youtubeTrack(s("song"))));
        QVERIFY(!done);
        QCOMPARE(done.error(), YTFailures(YTDownloadFailure{}));
        QCOMPARE(fileContent(path), QByteArray("earlier download"));
        QCOMPARE(QDir(m_downloads->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{s("song.mp3")});
    }

    void downloadFailures_data() {
        QTest::addColumn<int>("streamSize");
        QTest::addColumn<QString>("folder"); // "<unset>" for no folder in the settings
        QTest::addColumn<QString>("address");
        const QString watch = s("https://www.youtube.com/watch?v=") + kId;
        QTest::newRow("size 0 stream") << 0 << QString() << watch;
        QTest::newRow("no folder set") << 2500 << s("<unset>") << watch;
        QTest::newRow("folder missing") << 2500 << s("missing/sub") << watch;
        QTest::newRow("local file") << 2500 << QString() << s("/home/user/song.mp3");
    }
    void downloadFailures() {
        QFETCH(int, streamSize);
        QFETCH(QString, folder);
        QFETCH(QString, address);
        setStreamSize(streamSize);
        if (folder == s("<unset>"))
            m_settings.setDownloadsFolder(std::nullopt);
        else if (!folder.isEmpty())
            m_settings.setDownloadsFolder(m_downloads->filePath(folder));
        const ZeltoMusicMetaDataModel track(s("song"), QString(), 0, s(".mp3"),
                                            ZeltoMusicSource::youtube, 60s, address, QString(), 0);
        const auto done = awaitTask(m_useCase->downloadMp3(track));
        QVERIFY(!done);
        QCOMPARE(done.error(), YTFailures(YTDownloadFailure{}));
        QVERIFY(QDir(m_downloads->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(!QFileInfo::exists(m_downloads->filePath(s("missing"))));
    }

private:
    void setStreamSize(int size) {
        m_standIn->setCatalogue(
            {{s("videos"), QJsonObject{{kId, YtDlpStandIn::video(s("V"), 60,
                                                                 {YtDlpStandIn::audioFormat(
                                                                     s("/audio"), 128, size)})}}}});
    }

    std::unique_ptr<YtDlpStandIn> m_standIn;
    std::optional<QTemporaryDir> m_downloads;
    FakeSettingsUsecase m_settings;
    std::unique_ptr<YtDlpYouTubeClient> m_client;
    std::unique_ptr<YTPlayerImpl> m_player;
    std::unique_ptr<YTPlayerUseCaseImpl> m_useCase;
    QByteArray m_audio;
};

QTEST_GUILESS_MAIN(TestYTPlayerUseCaseImpl)
#include "tst_yt_player_use_case_impl.moc"
