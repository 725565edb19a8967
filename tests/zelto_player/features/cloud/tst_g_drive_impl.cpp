/*
 * Tests GDriveImpl, the Drive gateway, against the fake Drive server, fake OAuth server and fake
 * browser that DriveFixture starts for every test. gateway builds a new GDriveImpl on the fake
 * server's base URL and the fixture's auth context, and listing runs retrieveAllAudioFiles on one.
 * The Drive server records every request, so tests count folder lookups, folder creations sent as
 * POST, and listing pages. The cases cover finding or creating the zelto-music folder, paging and
 * filtering the audio listing, how DriveQuery reads the query language, how lookup, listing and
 * sign-in failures reach the caller, missing client settings, and revoking access.
 */
#include "drive_fixture.h"

#include "support/google/drive_query.h"

#include "platform/google_oauth/authenticated_http_client.h"
#include "zelto_player/core/config/app_config.h"
#include "zelto_player/features/cloud/data/drive_answer.h"
#include "zelto_player/features/cloud/data/g_drive_impl.h"

#include <QCryptographicHash>

#include <QElapsedTimer>

namespace {
// Drive's MIME type for folders; used both to add test folders and to check the one the gateway
// creates.
const QString folderType = QStringLiteral("application/vnd.google-apps.folder");

// A listing of the folder's items rather than the lookup of the folder.
bool isListing(const HttpRequest& request) {
    // The folder lookup's query has no parents clause, so only listings contain " in parents".
    return request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded)
        .contains(QLatin1String(" in parents"));
}
} // namespace

class TestGDriveImpl : public QObject {
    Q_OBJECT

    DriveFixture m_env;

    // A new gateway per call; the folder id it learns stays with that object, so across calls only
    // the fixture's storage and servers carry state.
    GDriveImpl gateway() const { return GDriveImpl(m_env.drive->baseUrl(), m_env.context()); }

    Outcome<QList<DriveFile>> listing() const {
        GDriveImpl drive = gateway();
        return awaitTask(drive.retrieveAllAudioFiles());
    }

    // Adds a folder named zelto-music at the top level, with no parent, and returns its id.
    QString appFolder() const {
        return m_env.drive->addItem(QStringLiteral("zelto-music"), folderType);
    }

private Q_SLOTS:
    void init() { QVERIFY(m_env.start()); }
    void cleanup() { m_env.stop(); }

    void theFirstListingCreatesTheFolderAndIsEmpty() {
        // No folder exists yet, so the listing creates one and finds it empty; sign-in opens a
        // single consent page.
        const auto first = listing();
        QVERIFY2(first.has_value(), errorText(first).constData());
        QVERIFY(first->isEmpty());
        const auto folders = m_env.drive->itemsNamed(QStringLiteral("zelto-music"));
        QCOMPARE(folders.size(), 1);
        QCOMPARE(folders.first().mimeType, folderType);
        QCOMPARE(m_env.browser->opened().size(), 1);

        // Later lookups find that folder instead of making another.
        GDriveImpl drive = gateway();
        // A second gateway finds that same id instead of creating another folder.
        QCOMPARE(awaitTask(drive.getFolderId()).value(), std::optional(folders.first().id));
        QCOMPARE(m_env.drive->itemsNamed(QStringLiteral("zelto-music")).size(), 1);
        // The first request to the files endpoint is the lookup, which asks only for each file's
        // id and name.
        const HttpRequest lookup = m_env.drive->http().requestsTo("/drive/v3/files").first();
        QCOMPARE(lookup.query.queryItemValue(QStringLiteral("fields"), QUrl::FullyDecoded),
                 QStringLiteral("files(id, name)"));
    }

    // Every page is followed; the bin, sub-folders, other kinds of file and what the user
    // added on the website stay out.
    void theListingHoldsEveryAudioFileOfTheFolderOverPages() {
        const QString folder = appFolder();
        QStringList expected;
        // Three tracks of 100, 101 and 102 bytes, so their sizes and checksums differ.
        for (int i = 0; i < 3; ++i)
            expected << m_env.drive->addItem(QStringLiteral("track %1.mp3").arg(i),
                                             QStringLiteral("audio/mpeg"), folder,
                                             QByteArray(100 + i, 'a'));
        // Each item added from here until the described one must stay out of the listing: a
        // trashed track, a non-audio file, a sub-folder, a track inside it, one outside the folder
        // and one added on the website.
        m_env.drive->trash(m_env.drive->addItem(QStringLiteral("binned.mp3"),
                                                QStringLiteral("audio/mpeg"), folder));
        m_env.drive->addItem(QStringLiteral("notes.txt"), QStringLiteral("text/plain"), folder);
        const QString sub = m_env.drive->addItem(QStringLiteral("audio sub"), folderType, folder);
        m_env.drive->addItem(QStringLiteral("nested.mp3"), QStringLiteral("audio/mpeg"), sub);
        m_env.drive->addItem(QStringLiteral("elsewhere.mp3"), QStringLiteral("audio/mpeg"));
        m_env.drive->addWebItem(QStringLiteral("from the web.mp3"), QStringLiteral("audio/mpeg"),
                                folder);
        // One item carries the optional fields, to check each is read: thumbnail, modified time
        // and a durationMs app property.
        DriveTestItem described;
        described.name = QStringLiteral("described.flac");
        described.mimeType = QStringLiteral("audio/flac");
        described.parents = {folder};
        described.content = QByteArray("fLaC");
        described.thumbnailLink = QStringLiteral("https://lh3.example/thumb");
        described.appProperties = {{QStringLiteral("durationMs"), QStringLiteral("183500")}};
        described.modifiedTime = QDateTime(QDate(2025, 3, 1), QTime(10, 20, 30, 400), Qt::UTC);
        expected << m_env.drive->insert(described);
        // At two items a page, the four expected files arrive over two pages.
        m_env.drive->setMaxPageSize(2);

        const auto files = listing();
        QVERIFY2(files.has_value(), errorText(files).constData());
        QStringList ids;
        for (const DriveFile& file : *files)
            ids << file.id;
        // The ids come in insertion order, so pages are joined in the order the server sends them.
        QCOMPARE(ids, expected);
        QCOMPARE(files->first().size, std::optional<qint64>(100));
        // The checksum is the hex MD5 of the first track's 100 bytes of 'a'.
        QCOMPARE(
            files->first().md5Checksum,
            std::optional(QString::fromLatin1(
                QCryptographicHash::hash(QByteArray(100, 'a'), QCryptographicHash::Md5).toHex())));
        const DriveFile& last = files->last();
        QCOMPARE(last.thumbnailLink, std::optional(described.thumbnailLink));
        QCOMPARE(last.modifiedTime, described.modifiedTime);
        // durationMs 183500 reads as 183500 ms; a file without the property gives no duration.
        QCOMPARE(durationFromAppProperties(last), std::optional(std::chrono::milliseconds(183500)));
        QCOMPARE(durationFromAppProperties(files->first()), std::nullopt);

        const auto pages = m_env.drive->http().requestsTo("/drive/v3/files");
        // The folder existed beforehand, so no creation request is among them.
        QCOMPARE(pages.size(), 1 + 2); // the folder lookup, then two pages
        // Only the second page carries the token from the first; the client still asks for 1000
        // items a page, so the server's own limit of two is what splits the listing.
        QVERIFY(!pages[1].query.hasQueryItem(QStringLiteral("pageToken")));
        QVERIFY(pages[2].query.hasQueryItem(QStringLiteral("pageToken")));
        QCOMPARE(pages[2].query.queryItemValue(QStringLiteral("pageSize")), QStringLiteral("1000"));
    }

    // Under drive.file the app sees only its own folder; one in the bin is not reused, and
    // two listings at once create one folder between them.
    void aFolderInTheBinOrMadeOnTheWebIsNotReusedAndOneIsCreatedOnce() {
        // A trashed folder holding a track must not be reused.
        const QString binned = appFolder();
        m_env.drive->addItem(QStringLiteral("old.mp3"), QStringLiteral("audio/mpeg"), binned);
        m_env.drive->trash(binned);
        // A folder of the same name made on the website is not visible to the app, so it is not
        // reused either.
        m_env.drive->addWebItem(QStringLiteral("zelto-music"), folderType);
        QVERIFY(listing()); // consent first, so both listings below find the grant
        // The folder the first listing created is trashed too, so both listings below find no
        // usable folder.
        m_env.drive->item(m_env.drive->itemsNamed(QStringLiteral("zelto-music")).last().id)
            ->trashed = true;
        const qsizetype before = m_env.drive->itemsNamed(QStringLiteral("zelto-music")).size();

        GDriveImpl drive = gateway();
        // Both listings start on one gateway before either is awaited, so they run at once.
        auto first = drive.retrieveAllAudioFiles();
        auto second = drive.retrieveAllAudioFiles();
        const auto a = awaitTask(std::move(first));
        const auto b = awaitTask(std::move(second));
        // Shows the error of whichever listing failed.
        QVERIFY2(a && b, errorText(a.has_value() ? b : a).constData());
        QVERIFY(a->isEmpty() && b->isEmpty());
        const auto folders = m_env.drive->itemsNamed(QStringLiteral("zelto-music"));
        // Exactly one new folder, live and made by the app, serves both listings.
        QCOMPARE(folders.size(), before + 1);
        QVERIFY(!folders.last().trashed && folders.last().madeByApp);
        const auto requests = m_env.drive->http().requestsTo("/drive/v3/files");
        QCOMPARE(std::count_if(requests.begin(), requests.end(),
                               [](const HttpRequest& r) { return r.method == "POST"; }),
                 2); // the one of the first listing, and this one
        // The session keeps the id: a third listing does not look again.
        const qsizetype sent = m_env.drive->http().requests().size();
        const auto third = awaitTask(drive.retrieveAllAudioFiles());
        QVERIFY2(third.has_value(), errorText(third).constData());
        // Only one request, the listing page itself, is sent.
        QCOMPARE(m_env.drive->http().requests().size(), sent + 1);
    }

    // The server's reading of the query language, where the client's listing depends on it:
    // the client's own queries, its escapes, and the refusals Drive gives.
    void theServerReadsTheQueryLanguage_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("matches"); // 1 yes, 0 no, -1 refused with 400
        // The test item sits in folder-1, is not trashed and is audio, so the listing's query
        // matches it.
        QTest::newRow("the listing")
            << QStringLiteral(
                   "'folder-1' in parents and trashed = false and mimeType contains 'audio/'")
            << 1;
        // The lookup asks for folders, so an audio item does not match.
        QTest::newRow("the folder lookup")
            << QStringLiteral("mimeType = 'application/vnd.google-apps.folder' and name = "
                              "'zelto-music' and trashed = false")
            << 0;
        // Inside quotes a backslash before a quote stands for the quote and a doubled backslash
        // for one backslash, so the four backslashes here read as the two in the item's name.
        QTest::newRow("escaped quote") << QStringLiteral(R"(name = 'it\'s \\\\ mine.mp3')") << 1;
        // contains on a name matches from the start of a word: ine lies inside mine but starts no
        // word, so nothing matches.
        QTest::newRow("name contains is a word prefix")
            << QStringLiteral("name contains 'ine'") << 0;
        // not trashed = true holds, and mine starts the word mine.mp3, so the whole expression
        // matches.
        QTest::newRow("not, or, parentheses")
            << QStringLiteral("not trashed = true and (name = 'x' or name contains 'mine')") << 1;
        // Each row from here fails to parse: an open quote, an escape other than quote or
        // backslash, a field outside the language, trashed compared with text, and an and with
        // nothing after it.
        QTest::newRow("unterminated") << QStringLiteral("name = 'it") << -1;
        QTest::newRow("unknown escape") << QStringLiteral(R"(name = 'a\nb')") << -1;
        QTest::newRow("unknown field") << QStringLiteral("starred = true") << -1;
        QTest::newRow("trashed against text") << QStringLiteral("trashed = 'false'") << -1;
        QTest::newRow("dangling and") << QStringLiteral("trashed = false and") << -1;
    }

    void theServerReadsTheQueryLanguage() {
        QFETCH(QString, query);
        QFETCH(int, matches);
        DriveTestItem item;
        // The C++ literal holds two backslashes between it's and mine.mp3.
        item.name = QStringLiteral("it's \\\\ mine.mp3");
        item.mimeType = QStringLiteral("audio/mpeg");
        item.parents = {QStringLiteral("folder-1")};
        // A refused query parses to nothing and is not matched; a parsed one must match the item
        // exactly when the row says 1.
        const std::optional<DriveQuery> parsed = DriveQuery::parse(query);
        QCOMPARE(parsed.has_value(), matches >= 0);
        if (parsed)
            QCOMPARE(parsed->matches(item), matches == 1);
    }

    void aFailedFolderLookupIsNotPassedOffAsAnEmptyFolder_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Three lookup answers carry no usable folder: a server error, a body without files, and
        // an entry that is not an object.
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":{"code":500}})");
        QTest::newRow("no file list") << 200 << QByteArray("{}");
        QTest::newRow("unreadable entry") << 200 << QByteArray(R"({"files":["zelto-music"]})");
    }

    void aFailedFolderLookupIsNotPassedOffAsAnEmptyFolder() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Every GET on the files endpoint, lookup and listing alike, gets the row's answer.
        m_env.drive->http().route("GET", "/drive/v3/files", [=](const HttpRequest&) {
            return HttpResponse::json(body, status);
        });
        GDriveImpl drive = gateway();
        // getFolderId reports these as success with no id, the same shape as a folder not found.
        const auto folderId = awaitTask(drive.getFolderId());
        QVERIFY2(folderId.has_value(), errorText(folderId).constData());
        QCOMPARE(*folderId, std::nullopt);

        // The listing must still fail rather than create a folder or list a made-up one, and its
        // error says the folder could not be found or created.
        const auto files = listing();
        QVERIFY(!files);
        QVERIFY2(files.error().message.contains(QStringLiteral("could not be found or created")),
                 errorText(files).constData());
        // Nothing was created, and the listing was not asked with a made-up folder.
        for (const HttpRequest& request : m_env.drive->http().requests())
            QVERIFY(request.method == "GET" && !isListing(request));
    }

    void failedListingsReachTheCaller_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        const QString unreadable = QStringLiteral("could not be read");
        // A 403 must name its status; every other row is a 200 whose body is not a usable file
        // list, from not JSON at all down to an id that is a number.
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
        // The folder lookup succeeds; the listing gets the body.
        m_env.drive->http().route("GET", "/drive/v3/files", [=](const HttpRequest& request) {
            return !isListing(request)
                       ? HttpResponse::json(R"({"files":[{"id":"f1","name":"zelto-music"}]})")
                       : HttpResponse::json(body, status);
        });
        const auto files = listing();
        QVERIFY(!files);
        QVERIFY2(files.error().message.contains(error), errorText(files).constData());
    }

    void signInErrorsReachTheCaller() {
        // A browser that never answers, with a 200 ms limit, makes sign-in fail.
        m_env.browser = std::make_shared<BrowserUrlLauncher>(false);
        m_env.consentTimeLimit = std::chrono::milliseconds(200);
        GDriveImpl drive = gateway();
        // getFolderId and the listing both fail, and the Drive server sees no request, since
        // sign-in comes before any call to Drive.
        const auto folderId = awaitTask(drive.getFolderId());
        QVERIFY(!folderId);
        QVERIFY(!listing());
        QVERIFY(m_env.drive->http().requests().isEmpty());
    }

    void missingClientSettingsFailAtOnceAndSayWhatToAdd_data() {
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<QString>("clientSecret");
        // Values of the usual shape, so each row lacks only what its name says.
        const QString id = QStringLiteral(
            "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com");
        const QString secret = QStringLiteral("GOCSPX-test-secret-0123456789abcdef");
        QTest::newRow("neither") << QString() << QString();
        QTest::newRow("no client id") << QString() << secret;
        QTest::newRow("no client secret") << id << QString();
        // Blank text counts as missing.
        QTest::newRow("blank client id") << QStringLiteral("  ") << secret;
    }

    void missingClientSettingsFailAtOnceAndSayWhatToAdd() {
        QFETCH(QString, clientId);
        QFETCH(QString, clientSecret);
        // The fixture's own context is complete, so its gateway reports no setup problem.
        QCOMPARE(gateway().setupProblem(), std::nullopt);
        GDriveAuthContext context = m_env.context();
        context.client.clientId = clientId;
        context.client.clientSecret = clientSecret;
        // The error names this path.
        context.configFilePath = QStringLiteral("/home/someone/.config/zeltomusic/zeltomusic.conf");
        GDriveImpl drive(m_env.drive->baseUrl(), context);

        QElapsedTimer clock;
        clock.start();
        const auto files = awaitTask(drive.retrieveAllAudioFiles());
        const auto client = awaitTask(drive.authenticateClient());
        // Both calls end within 500 ms, far below any consent wait.
        QVERIFY(clock.elapsed() < 500);

        // The message names both settings whichever the row leaves out, and ends with the config
        // path.
        const QString expected = QStringLiteral("google drive is not set up: add clientId and "
                                                "clientSecret under [google] in "
                                                "/home/someone/.config/zeltomusic/zeltomusic.conf");
        QVERIFY(!files && !client);
        QCOMPARE(files.error().message, expected);
        QCOMPARE(client.error().message, expected);
        // setupProblem returns the same text the failed calls carried.
        QCOMPARE(drive.setupProblem(), std::optional(expected));
        // No browser, no wait, and nothing asked of Google.
        QVERIFY(m_env.browser->opened().isEmpty());
        QVERIFY(m_env.oauth->http().requests().isEmpty());
        QVERIFY(m_env.drive->http().requests().isEmpty());
    }

    void revokingAccessMakesTheNextListingAskForConsent() {
        // The first listing signs in through one consent.
        QVERIFY(listing());
        GDriveImpl drive = gateway();
        // revokeAccess removes the stored refresh token, so the next listing has nothing to
        // refresh and opens a second consent page.
        QVERIFY(awaitTask(drive.revokeAccess()));
        QCOMPARE(m_env.stored("refreshToken"), std::nullopt);
        QVERIFY(listing());
        QCOMPARE(m_env.browser->opened().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestGDriveImpl)
#include "tst_g_drive_impl.moc"
