#include "drive_fixture.h"

#include "platform/google_oauth/authenticated_http_client.h"
#include "zelto_player/core/config/app_config.h"
#include "zelto_player/features/cloud/data/g_drive_impl.h"

#include <QElapsedTimer>

namespace {
const QString folderType = QStringLiteral("application/vnd.google-apps.folder");
} // namespace

class TestGDriveImpl : public QObject {
    Q_OBJECT

    DriveFixture m_env;

    GDriveImpl gateway() const { return GDriveImpl(m_env.drive->baseUrl(), m_env.context()); }

    Outcome<QList<DriveFile>> listing() const {
        GDriveImpl drive = gateway();
        return awaitTask(drive.retrieveAllAudioFiles());
    }

    QString appFolder() const {
        return m_env.drive->addItem(QStringLiteral("zelto-music"), folderType);
    }

private Q_SLOTS:
    void init() { QVERIFY(m_env.start()); }
    void cleanup() { m_env.stop(); }

    void theFirstListingCreatesTheFolderAndIsEmpty() {
        const auto first = listing();
        QVERIFY2(first.has_value(), errorText(first).constData());
        QVERIFY(first->isEmpty());
        const auto folders = m_env.drive->itemsNamed(QStringLiteral("zelto-music"));
        QCOMPARE(folders.size(), 1);
        QCOMPARE(folders.first().mimeType, folderType);
        QCOMPARE(m_env.browser->opened().size(), 1);

        // Later lookups find that folder instead of making another.
        GDriveImpl drive = gateway();
        QCOMPARE(awaitTask(drive.getFolderId()).value(), std::optional(folders.first().id));
        QCOMPARE(m_env.drive->itemsNamed(QStringLiteral("zelto-music")).size(), 1);
        const HttpRequest lookup = m_env.drive->http().requestsTo("/drive/v3/files").first();
        QCOMPARE(lookup.query.queryItemValue(QStringLiteral("fields"), QUrl::FullyDecoded),
                 QStringLiteral("files(id, name)"));
    }

    void everyItemOfTheFolderIsListedWithTheDefaultFields() {
        const QString folder = appFolder();
        m_env.drive->addItem(QStringLiteral("notes.txt"), QStringLiteral("text/plain"), folder);
        const QString song =
            m_env.drive->addItem(QStringLiteral("song.mp3"), QStringLiteral("audio/mpeg"), folder);
        m_env.drive->addItem(QStringLiteral("elsewhere.mp3"), QStringLiteral("audio/mpeg"));
        const auto files = listing();
        QVERIFY2(files.has_value(), errorText(files).constData());
        QCOMPARE(files->size(), 2);
        QCOMPARE(files->at(0).name, std::optional(QStringLiteral("notes.txt")));
        QCOMPARE(files->at(1), (DriveFile{song, QStringLiteral("song.mp3"),
                                          QStringLiteral("audio/mpeg"), std::nullopt}));
        const HttpRequest list = m_env.drive->http().requestsTo("/drive/v3/files").last();
        QVERIFY(!list.query.hasQueryItem(QStringLiteral("fields")));
    }

    void onlyTheFirstPageIsListed() {
        const QString folder = appFolder();
        for (int i = 0; i < 5; ++i)
            m_env.drive->addItem(QStringLiteral("track%1.mp3").arg(i), QStringLiteral("audio/mpeg"),
                                 folder);
        m_env.drive->setPageSize(2);
        const auto files = listing();
        QVERIFY2(files.has_value(), errorText(files).constData());
        QCOMPARE(files->size(), 2);
        for (const HttpRequest& request : m_env.drive->http().requests())
            QVERIFY(!request.query.hasQueryItem(QStringLiteral("pageToken")));
    }

    void aFailedFolderLookupIsNotPassedOffAsAnEmptyFolder_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":{"code":500}})");
        QTest::newRow("no file list") << 200 << QByteArray("{}");
        QTest::newRow("unreadable entry") << 200 << QByteArray(R"({"files":["zelto-music"]})");
    }

    void aFailedFolderLookupIsNotPassedOffAsAnEmptyFolder() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_env.drive->http().route("GET", "/drive/v3/files", [=](const HttpRequest&) {
            return HttpResponse::json(body, status);
        });
        GDriveImpl drive = gateway();
        const auto folderId = awaitTask(drive.getFolderId());
        QVERIFY2(folderId.has_value(), errorText(folderId).constData());
        QCOMPARE(*folderId, std::nullopt);

        const auto files = listing();
        QVERIFY(!files);
        QVERIFY2(files.error().message.contains(QStringLiteral("could not be found or created")),
                 errorText(files).constData());
        // Nothing was created, and the listing was not asked with a made-up folder.
        for (const HttpRequest& request : m_env.drive->http().requests())
            QVERIFY(request.method == "GET" &&
                    request.query.hasQueryItem(QStringLiteral("fields")));
    }

    void failedListingsReachTheCaller_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        const QString unreadable = QStringLiteral("could not be read");
        QTest::newRow("refused") << 403 << QByteArray(R"({"error":{"code":403}})")
                                 << QStringLiteral("HTTP 403");
        QTest::newRow("not json") << 200 << QByteArray("<html></html>") << unreadable;
        QTest::newRow("no files") << 200 << QByteArray(R"({"incompleteSearch":false})")
                                  << unreadable;
        QTest::newRow("files not a list") << 200 << QByteArray(R"({"files":"x"})") << unreadable;
        QTest::newRow("file not an object") << 200 << QByteArray(R"({"files":[42]})") << unreadable;
        QTest::newRow("id not text")
            << 200 << QByteArray(R"({"files":[{"id":7,"name":"a"}]})") << unreadable;
    }

    void failedListingsReachTheCaller() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        // The folder lookup (the request with "fields") succeeds; the listing gets the body.
        m_env.drive->http().route("GET", "/drive/v3/files", [=](const HttpRequest& request) {
            return request.query.hasQueryItem(QStringLiteral("fields"))
                       ? HttpResponse::json(R"({"files":[{"id":"f1","name":"zelto-music"}]})")
                       : HttpResponse::json(body, status);
        });
        const auto files = listing();
        QVERIFY(!files);
        QVERIFY2(files.error().message.contains(error), errorText(files).constData());
    }

    void signInErrorsReachTheCaller() {
        m_env.browser = std::make_shared<BrowserUrlLauncher>(false);
        m_env.consentTimeLimit = std::chrono::milliseconds(200);
        GDriveImpl drive = gateway();
        const auto folderId = awaitTask(drive.getFolderId());
        QVERIFY(!folderId);
        QVERIFY(!listing());
        QVERIFY(m_env.drive->http().requests().isEmpty());
    }

    void missingClientSettingsFailAtOnceAndSayWhatToAdd_data() {
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<QString>("clientSecret");
        const QString id = QStringLiteral(
            "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com");
        const QString secret = QStringLiteral("GOCSPX-test-secret-0123456789abcdef");
        QTest::newRow("neither") << QString() << QString();
        QTest::newRow("no client id") << QString() << secret;
        QTest::newRow("no client secret") << id << QString();
        QTest::newRow("blank client id") << QStringLiteral("  ") << secret;
    }

    void missingClientSettingsFailAtOnceAndSayWhatToAdd() {
        QFETCH(QString, clientId);
        QFETCH(QString, clientSecret);
        QCOMPARE(gateway().setupProblem(), std::nullopt);
        GDriveAuthContext context = m_env.context();
        context.client.clientId = clientId;
        context.client.clientSecret = clientSecret;
        context.configFilePath = QStringLiteral("/home/someone/.config/zeltomusic/zeltomusic.conf");
        GDriveImpl drive(m_env.drive->baseUrl(), context);

        QElapsedTimer clock;
        clock.start();
        const auto files = awaitTask(drive.retrieveAllAudioFiles());
        const auto client = awaitTask(drive.authenticateClient());
        QVERIFY(clock.elapsed() < 500);

        const QString expected = QStringLiteral("google drive is not set up: add clientId and "
                                                "clientSecret under [google] in "
                                                "/home/someone/.config/zeltomusic/zeltomusic.conf");
        QVERIFY(!files && !client);
        QCOMPARE(files.error().message, expected);
        QCOMPARE(client.error().message, expected);
        QCOMPARE(drive.setupProblem(), std::optional(expected));
        // No browser, no wait, and nothing asked of Google.
        QVERIFY(m_env.browser->opened().isEmpty());
        QVERIFY(m_env.oauth->http().requests().isEmpty());
        QVERIFY(m_env.drive->http().requests().isEmpty());
    }

    void revokingAccessMakesTheNextListingAskForConsent() {
        QVERIFY(listing());
        GDriveImpl drive = gateway();
        QVERIFY(awaitTask(drive.revokeAccess()));
        QCOMPARE(m_env.stored("refreshToken"), std::nullopt);
        QVERIFY(listing());
        QCOMPARE(m_env.browser->opened().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestGDriveImpl)
#include "tst_g_drive_impl.moc"
