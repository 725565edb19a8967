/*
 * Runs YtDlpYouTubeClient over a ManagedExtractor that installs yt-dlp releases from a
 * LoopbackReleaseServer, and checks the YouTubeSupport row that reports on that same extractor.
 * init gives each test a fresh temporary folder, server, extractor and client. It writes the
 * server's publisher key to a file and puts a node program into a bin folder on the extractor's
 * runtime search path. A test publishes a version and then either installs it through install() or
 * lets the client's first call fetch it. cleanup waits for the extractor to go idle, then destroys
 * everything in reverse order of creation.
 */
#include "zelto_player/features/yt_player/data/managed_yt_dlp_program.h"
#include "zelto_player/features/yt_player/presentation/youtube_support.h"

#include "platform/extractor/managed_extractor.h"
#include "platform/youtube/yt_dlp_youtube_client.h"
#include "support/qcoro_test.h"
#include "support/release_server/loopback_release_server.h"
#include "support/release_server/runtime_stand_in.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// The YouTube client over the app's own yt-dlp, installed from a loopback release signed by a
// throwaway publisher key, and the settings row that shows it.
class TestManagedYtDlpProgram : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LoopbackReleaseServer> m_server;
    // Shared by the client, through ManagedYtDlpProgram, and by every YouTubeSupport row a test
    // builds, so the version a row reports is the one the client runs.
    std::unique_ptr<ManagedExtractor> m_extractor;
    std::unique_ptr<YtDlpYouTubeClient> m_client;

    // Address of the release's checksum list; counting requests for it shows whether the extractor
    // went to the server to look for a newer release.
    QUrl sums() const {
        return m_server->releaseBase().resolved(QUrl(QStringLiteral("SHA2-256SUMS")));
    }

    // Publishes a version and waits for ready() to install it, so a test can start from a release
    // already in place; a failed install fails with the extractor's error text.
    void install(const QString& version) {
        m_server->publish(version);
        const Outcome<ExtractorCommand> command = awaitTask(m_extractor->ready());
        QVERIFY2(command, errorText(command).constData());
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<LoopbackReleaseServer>();
        QVERIFY(m_dir->isValid() && m_server->isReady());
        const QString key = m_dir->filePath(QStringLiteral("publisher.asc"));
        QFile file(key);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(m_server->publisherKey()) > 0);
        file.close();
        const QString bin = m_dir->filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        // This node program is the runtime the extractor finds through runtimeSearchPath; its
        // version shows in the row as "node 22.12.0".
        QVERIFY(RuntimeStandIn::install(QDir(bin).filePath(QStringLiteral("node")),
                                        RuntimeStandIn::nodeProgram(QStringLiteral("22.12.0"))));
        ManagedExtractorSettings settings;
        settings.folder = m_dir->filePath(QStringLiteral("data/yt-dlp"));
        settings.releaseBase = m_server->releaseBase();
        settings.signingKeyFile = key;
        settings.signingFingerprint = m_server->publisherFingerprint();
        settings.denoArchive = m_server->denoArchive();
        settings.runtimeSearchPath = {bin};
        settings.stallTimeout = 10s;
        settings.programTimeout = 30s;
        m_extractor = std::make_unique<ManagedExtractor>(std::move(settings));
        m_client = std::make_unique<YtDlpYouTubeClient>(
            std::make_shared<ManagedYtDlpProgram>(*m_extractor), 30s);
    }
    void cleanup() {
        // An install or update started during the test may still be running; waiting up to 30 s
        // keeps the extractor, its folder and the server alive until it ends.
        QTRY_VERIFY_WITH_TIMEOUT(!m_extractor->isBusy(), 30'000);
        m_client.reset();
        m_extractor.reset();
        m_server.reset();
        m_dir.reset();
    }

    // The first search installs yt-dlp and runs it with the runtime; the row shows both.
    void theFirstSearchInstallsTheAppsOwnYtDlp() {
        // Published but not installed yet: the row already counts as managed but reports no
        // version until the first search brings the install.
        m_server->publish(QStringLiteral("2025.06.30"));
        YouTubeSupport row(*m_extractor);
        QVERIFY(row.isManaged());
        QCOMPARE(row.version(), QString());
        // The 60 s allowance covers fetching and installing the release before the search itself
        // runs.
        const auto results = awaitTask(m_client->search(QStringLiteral("tones")), 60'000);
        QVERIFY2(results, errorText(results).constData());
        QCOMPARE(results->value(0).title, QStringLiteral("tones result 1"));
        QCOMPARE(row.version(), QStringLiteral("2025.06.30"));
        QCOMPARE(row.runtime(), QStringLiteral("node 22.12.0"));
        QVERIFY(!row.lastChecked().isEmpty());
        QCOMPARE(row.problem(), QString());
    }

    // A failure in an outdated yt-dlp's words brings the newer release at once, and the call is
    // made again with it; other failures ask for no update.
    void anOutdatedYtDlpIsRenewedAndAskedAgain() {
        install(QStringLiteral("2025.01.01"));
        m_server->publish(QStringLiteral("2025.02.01"));
        const int checks = m_server->requestsFor(sums());
        // A failure that is not the outdated kind: it must not send the extractor to the server,
        // so the checksum count stays put and 2025.01.01 stays installed.
        QVERIFY(!awaitTask(m_client->streamManifest(QStringLiteral("vvvvvvvvvvv")), 60'000));
        QCOMPARE(m_server->requestsFor(sums()), checks);
        QCOMPARE(m_extractor->installedVersion(), QStringLiteral("2025.01.01"));

        // This query makes the installed 2025.01.01 program fail the way an outdated yt-dlp does,
        // so 2025.02.01 is fetched and the search runs again and succeeds.
        const auto results =
            awaitTask(m_client->search(QStringLiteral("newer-than:2025.02.01")), 60'000);
        QVERIFY2(results, errorText(results).constData());
        QCOMPARE(m_extractor->installedVersion(), QStringLiteral("2025.02.01"));
    }

    // "update now" shows its progress and, when the release cannot be trusted, says why while
    // the working version stays.
    void updateNowFromTheRowSaysWhyItFailed() {
        install(QStringLiteral("2025.01.01"));
        // The newer release carries a signature not made with the publisher key, so it must be
        // refused.
        m_server->publish(QStringLiteral("2025.02.01"),
                          LoopbackReleaseServer::Flaw::ForeignSignature);
        YouTubeSupport row(*m_extractor);
        QSignalSpy changed(&row, &YouTubeSupport::changed);
        row.updateNow();
        // updateNow() marks the row busy before it returns, so this can be checked at once.
        QVERIFY(row.isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(!row.isBusy(), 30'000);
        QVERIFY(!changed.isEmpty());
        QVERIFY2(row.problem().contains(QStringLiteral("signature")), qPrintable(row.problem()));
        QCOMPARE(row.version(), QStringLiteral("2025.01.01"));
        const auto results = awaitTask(m_client->search(QStringLiteral("tones")), 60'000);
        QVERIFY2(results, errorText(results).constData());
    }

    void aProgramTheUserNamedIsShownAsTheirs() {
        // A row built from a path the user chose rather than from the extractor: not managed, its
        // version field shows the path, and not busy.
        const YouTubeSupport row(QStringLiteral("/opt/yt-dlp"));
        QVERIFY(!row.isManaged());
        QCOMPARE(row.version(), QStringLiteral("/opt/yt-dlp"));
        QVERIFY(!row.isBusy());
    }
};

QTEST_GUILESS_MAIN(TestManagedYtDlpProgram)
#include "tst_managed_yt_dlp_program.moc"
