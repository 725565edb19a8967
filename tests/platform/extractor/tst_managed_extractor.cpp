/*
 * Exercises ManagedExtractor end to end against a loopback release server. It covers the first
 * install of the signed yt-dlp program, the check interval recorded in state.json, replacing a
 * release while keeping the previous one, and refusing flawed or oversized releases. It also
 * covers reporting a background failure once, sharing one install among concurrent calls, and
 * downloading Deno when no runtime is on the search path. init gives each test an empty directory,
 * a server, the publisher's key file and a node program in bin, and make builds extractors whose
 * settings point at all of these. Tests publish releases, await ready() or updateNow(), and count
 * the server's requests to tell whether anything was fetched.
 */
#include "platform/extractor/managed_extractor.h"
#include "platform/extractor/update_check_record.h"

#include "support/qcoro_test.h"
#include "support/release_server/loopback_release_server.h"
#include "support/release_server/runtime_stand_in.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using Flaw = LoopbackReleaseServer::Flaw;

namespace {
// Result of one child process. exitCode stays -1 and both outputs stay empty when the process does
// not finish in time.
struct Run {
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

// Waits up to 30 seconds. On timeout it returns a default Run, so callers see exit code -1 rather
// than partial output.
Run run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Returns the trimmed standard output of `program --version`. A program that hangs or prints
// nothing gives an empty string.
QString versionOf(const QString& program) {
    return QString::fromUtf8(run(program, {QStringLiteral("--version")}).standardOutput).trimmed();
}
} // namespace

class TestManagedExtractor : public QObject {
    Q_OBJECT

    QString folder() const { return m_dir->filePath(QStringLiteral("data/yt-dlp")); }
    // Only this folder is on the runtime search path, so a test decides which runtime is found by
    // adding or removing files here.
    QString bin() const { return m_dir->filePath(QStringLiteral("bin")); }
    // A file in the extractor's folder. The default is the program itself; the tests also use
    // state.json, yt-dlp.previous and deno.
    QString installed(const QString& name = QStringLiteral("yt-dlp")) const {
        return QDir(folder()).filePath(name);
    }
    // Resolves a release file name against the server's release base, giving the URL whose
    // requests the tests count.
    QUrl releaseFile(const QString& name) const {
        return m_server->releaseBase().resolved(QUrl(name));
    }

    // Builds an extractor whose settings point at this test's directory and server. adjust runs
    // last, so a test can override one field such as the interval, the size limit or the
    // fingerprint. Each call makes a new instance over the same folder, which the tests use as a
    // restart.
    std::unique_ptr<ManagedExtractor>
    make(const std::function<void(ManagedExtractorSettings&)>& adjust = {}) {
        ManagedExtractorSettings settings;
        settings.folder = folder();
        settings.releaseBase = m_server->releaseBase();
        settings.signingKeyFile = m_dir->filePath(QStringLiteral("publisher.asc"));
        settings.signingFingerprint = m_server->publisherFingerprint();
        settings.denoArchive = m_server->denoArchive();
        settings.runtimeSearchPath = {bin()};
        settings.stallTimeout = 10s;
        settings.programTimeout = 30s;
        if (adjust)
            adjust(settings);
        return std::make_unique<ManagedExtractor>(std::move(settings));
    }

    // Installs the first release and leaves the extractor idle.
    void installFirstRelease(ManagedExtractor& extractor, const QString& version) {
        // On an empty folder ready() performs the install, so the version reported afterwards must
        // equal the one just published.
        m_server->publish(version);
        const Outcome<ExtractorCommand> command = awaitTask(extractor.ready());
        QVERIFY2(command, errorText(command).constData());
        QCOMPARE(extractor.installedVersion(), version);
    }

    void waitUntilIdle(ManagedExtractor& extractor) {
        // Polls for up to 30 seconds, because a check started behind ready() keeps the extractor
        // busy after the call has already returned.
        QTRY_VERIFY_WITH_TIMEOUT(!extractor.isBusy(), 30000);
    }

private Q_SLOTS:
    void init() {
        // Each test starts from an empty directory and a new server. The key file written below is
        // the one the settings name as signingKeyFile.
        m_dir = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<LoopbackReleaseServer>();
        QVERIFY(m_dir->isValid());
        QVERIFY(m_server->isReady());
        QFile key(m_dir->filePath(QStringLiteral("publisher.asc")));
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.write(m_server->publisherKey());
        key.close();
        // A supported runtime on the test's own PATH, so only the runtime tests download Deno.
        QVERIFY(QDir().mkpath(bin()));
        // A node 22.12.0 program that the locator accepts, so ready() finds a runtime without
        // downloading one.
        QVERIFY(RuntimeStandIn::install(QDir(bin()).filePath(QStringLiteral("node")),
                                        RuntimeStandIn::nodeProgram(QStringLiteral("22.12.0"))));
    }

    void cleanup() {
        // Both members are rebuilt by init, so no files or server counts carry over from one test
        // to the next.
        m_server.reset();
        m_dir.reset();
    }

    // The first ready() both installs the program and finds the runtime. The later steps check
    // that neither a repeated call nor a restart contacts the server within the interval, and that
    // a check due after a day runs behind the answer.
    void installsOnFirstUseAndChecksOncePerInterval() {
        m_server->publish(QStringLiteral("2025.06.30"));
        auto extractor = make();
        const Outcome<ExtractorCommand> command = awaitTask(extractor->ready());
        QVERIFY2(command, errorText(command).constData());
        QCOMPARE(command->program, installed());
        const QString node = QDir(bin()).filePath(QStringLiteral("node"));
        // The arguments first clear yt-dlp's runtime list and then allow only the runtime found in
        // bin, written as "node:<path>".
        QCOMPARE(command->arguments,
                 QStringList({QStringLiteral("--no-js-runtimes"), QStringLiteral("--js-runtimes"),
                              QStringLiteral("node:") + node}));
        QCOMPARE(extractor->installedVersion(), QStringLiteral("2025.06.30"));
        QCOMPARE(extractor->runtimeName(), QStringLiteral("node"));
        QCOMPARE(extractor->runtimeVersion(), QStringLiteral("22.12.0"));
        QVERIFY(extractor->lastError().isEmpty());
        QVERIFY(extractor->lastCheck().isValid());

        // What is installed is the signed program, and it runs with the runtime handed to it.
        QFile program(installed());
        QVERIFY(program.open(QIODevice::ReadOnly));
        QCOMPARE(program.readAll(), LoopbackReleaseServer::program(QStringLiteral("2025.06.30")));
        // Runs the installed program exactly as the command gives it, with a two-result search.
        // Its JSON must list two entries and its debug output must name node-22.12.0, which shows
        // the runtime argument reached it.
        const Run search =
            run(command->program,
                command->arguments + QStringList{QStringLiteral("-v"), QStringLiteral("-J"),
                                                 QStringLiteral("--flat-playlist"),
                                                 QStringLiteral("--"),
                                                 QStringLiteral("ytsearch2:lofi")});
        QCOMPARE(search.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(search.standardOutput)
                     .object()
                     .value(QStringLiteral("entries"))
                     .toArray()
                     .size(),
                 2);
        QVERIFY2(search.standardError.contains("[debug] JS runtimes: node-22.12.0"),
                 search.standardError.constData());

        // Within the interval, neither another call nor a restart asks the server anything.
        QCOMPARE(m_server->requestsFor(releaseFile(QStringLiteral("yt-dlp"))), 1);
        // Fetches of the checksum list measure the number of checks: the count stays at 1 through
        // the repeated call and the restart below.
        QCOMPARE(m_server->requestsFor(releaseFile(QStringLiteral("SHA2-256SUMS"))), 1);
        QVERIFY(awaitTask(extractor->ready()));
        // A new extractor over the same folder must build the same command from what is on disk
        // alone.
        extractor = make();
        const Outcome<ExtractorCommand> afterRestart = awaitTask(extractor->ready());
        QVERIFY2(afterRestart, errorText(afterRestart).constData());
        QCOMPARE(*afterRestart, *command);
        QCOMPARE(extractor->installedVersion(), QStringLiteral("2025.06.30"));
        QVERIFY(!extractor->isBusy());
        QCOMPARE(m_server->requestsFor(releaseFile(QStringLiteral("SHA2-256SUMS"))), 1);

        // A day later the call answers at once and the check runs behind it; an unchanged
        // release is not downloaded again.
        const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addSecs(-25 * 3600);
        // Backdating the last check by 25 hours in state.json makes the next extractor treat a
        // check as due.
        QVERIFY(UpdateCheckRecord(installed(QStringLiteral("state.json"))).setLastCheck(dayAgo));
        extractor = make();
        QVERIFY(awaitTask(extractor->ready()));
        // ready() has already answered while the check is still running.
        QVERIFY(extractor->isBusy());
        waitUntilIdle(*extractor);
        // The check fetched the checksum list a second time but not the program, because the
        // published release did not change.
        QCOMPARE(m_server->requestsFor(releaseFile(QStringLiteral("SHA2-256SUMS"))), 2);
        QCOMPARE(m_server->requestsFor(releaseFile(QStringLiteral("yt-dlp"))), 1);
        QVERIFY(extractor->lastCheck() > dayAgo);
        // The new check time is exposed by lastCheck() and also persisted in state.json.
        QCOMPARE(UpdateCheckRecord(installed(QStringLiteral("state.json"))).lastCheck(),
                 extractor->lastCheck());
    }

    void newerReleaseReplacesAndKeepsThePrevious() {
        // updateNow forces a check. The newer release replaces yt-dlp, the replaced program is
        // kept as yt-dlp.previous, both still run and report their own versions, and
        // installedVersionChanged fires exactly once.
        auto extractor = make();
        installFirstRelease(*extractor, QStringLiteral("2025.06.30"));
        m_server->publish(QStringLiteral("2025.07.21"));
        QSignalSpy versionChanged(extractor.get(), &ManagedExtractor::installedVersionChanged);

        const Outcome<QString> updated = awaitTask(extractor->updateNow());
        QVERIFY2(updated, errorText(updated).constData());
        QCOMPARE(*updated, QStringLiteral("2025.07.21"));
        QCOMPARE(extractor->installedVersion(), QStringLiteral("2025.07.21"));
        QCOMPARE(versionChanged.size(), 1);
        QCOMPARE(versionOf(installed()), QStringLiteral("2025.07.21"));
        QCOMPARE(versionOf(installed(QStringLiteral("yt-dlp.previous"))),
                 QStringLiteral("2025.06.30"));
    }

    // Each flaw maps to the sentence an update must fail with: a checksum mismatch, a foreign
    // signature, a missing checksum list (404), a truncated transfer, or a program whose --version
    // fails.
    void flawedReleaseIsRefused_data() {
        QTest::addColumn<Flaw>("flaw");
        QTest::addColumn<QString>("updateSentence");
        QTest::newRow("tampered program")
            << Flaw::TamperedProgram
            << QStringLiteral("The yt-dlp update could not be verified: the downloaded file does "
                              "not match the checksum that the publisher signed.");
        QTest::newRow("signed by another key")
            << Flaw::ForeignSignature
            << QStringLiteral("The yt-dlp update could not be verified: its signature does not "
                              "match the publisher's key.");
        QTest::newRow("no checksum list")
            << Flaw::NoSums
            << QStringLiteral("The yt-dlp update could not be downloaded: 127.0.0.1 answered 404 "
                              "Not Found.");
        QTest::newRow("cut download")
            << Flaw::CutProgram
            << QStringLiteral("The yt-dlp update could not be downloaded: 127.0.0.1 ended the "
                              "transfer before the whole file had arrived.");
        // Here the release is downloaded and verified, but running it with --version fails. The
        // exit code and the program's error text are quoted in the sentence, followed by the note
        // that the previous version stays in use.
        QTest::newRow("version fails")
            << Flaw::FailingVersion
            << QStringLiteral("The yt-dlp update does not run: --version failed with exit code 1 "
                              "(ImportError: You are using an unsupported version of Python. "
                              "Only Python versions 3.10 and above are supported by yt-dlp); "
                              "the previous version stays in use.");
    }

    // Tries each flaw twice. First as the initial install, where nothing may end up installed.
    // Then as an update over a good release, where the old version must stay recorded, runnable
    // and in place.
    void flawedReleaseIsRefused() {
        QFETCH(Flaw, flaw);
        QFETCH(QString, updateSentence);
        auto extractor = make();

        // As the first install: nothing is installed, and the call says why.
        m_server->publish(QStringLiteral("2025.06.30"), flaw);
        const Outcome<ExtractorCommand> first = awaitTask(extractor->ready());
        QVERIFY(!first);
        // An install failure starts with "yt-dlp ", while an update failure starts with "The
        // yt-dlp update", as the expected texts show.
        QVERIFY2(first.error().message.startsWith(QStringLiteral("yt-dlp ")),
                 errorText(first).constData());
        QVERIFY(!QFile::exists(installed()));

        // As an update: the working version stays, in use and in place.
        installFirstRelease(*extractor, QStringLiteral("2025.06.30"));
        m_server->publish(QStringLiteral("2025.07.21"), flaw);
        const Outcome<QString> updated = awaitTask(extractor->updateNow());
        QVERIFY(!updated);
        QCOMPARE(updated.error().message, updateSentence);
        QCOMPARE(extractor->lastError(), updateSentence);
        QCOMPARE(extractor->installedVersion(), QStringLiteral("2025.06.30"));
        QCOMPARE(versionOf(installed()), QStringLiteral("2025.06.30"));
        // After a failed update, ready() still succeeds with the old program.
        QVERIFY(awaitTask(extractor->ready()));
        // No half-downloaded or rejected file is left behind.
        const QStringList expected = {QStringLiteral("state.json"), QStringLiteral("yt-dlp"),
                                      QStringLiteral("yt-dlp.previous")};
        // An extra file, such as a partial download, fails this loop. yt-dlp.previous is allowed
        // here but not required.
        const QStringList left = QDir(folder()).entryList(QDir::Files);
        for (const QString& name : left)
            QVERIFY2(expected.contains(name), qPrintable(name));
    }

    // gpgv accepts a signature by any key of its keyring: the pinned fingerprint is what ties
    // the keyring to the publisher.
    void signatureByAnotherFingerprintIsRefused() {
        // The release is correctly signed, but the settings pin a different fingerprint, so the
        // install must fail with the signature sentence.
        m_server->publish(QStringLiteral("2025.06.30"));
        auto extractor = make([](ManagedExtractorSettings& settings) {
            settings.signingFingerprint = QStringLiteral("AC0C BBE6 848D 6A87 3464 AF4E 57CF 6593 "
                                                         "3B5A 7581");
        });
        const Outcome<ExtractorCommand> command = awaitTask(extractor->ready());
        QVERIFY(!command);
        QCOMPARE(command.error().message,
                 QStringLiteral("yt-dlp could not be verified: its signature does not match the "
                                "publisher's key."));
        QVERIFY(!QFile::exists(installed()));
    }

    // With maxExtractorBytes at 2048, the limit appears in the message as "2 kB", and the program
    // the server offers must exceed it.
    void oversizedDownloadIsRefused() {
        m_server->publish(QStringLiteral("2025.06.30"));
        auto extractor =
            make([](ManagedExtractorSettings& settings) { settings.maxExtractorBytes = 2048; });
        const Outcome<ExtractorCommand> command = awaitTask(extractor->ready());
        QVERIFY(!command);
        QCOMPARE(command.error().message,
                 QStringLiteral("yt-dlp could not be downloaded: 127.0.0.1 offered more than the "
                                "2 kB a download may have."));
        // state.json is written even though nothing was installed, and no partial download
        // remains.
        QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("state.json")});
    }

    // A failed check behind ready() does not fail the call. The same failure is sent through
    // notice only once, until a successful check makes it news again.
    void backgroundFailureIsToldOnce() {
        // Every call is due a check, so every call retries the flawed release.
        auto extractor =
            make([](ManagedExtractorSettings& settings) { settings.checkInterval = 0s; });
        installFirstRelease(*extractor, QStringLiteral("2025.06.30"));
        waitUntilIdle(*extractor);
        QSignalSpy notices(extractor.get(), &ManagedExtractor::notice);
        m_server->publish(QStringLiteral("2025.07.21"), Flaw::ForeignSignature);
        // The count starts here so the loop below can be measured on its own: each of its three
        // calls adds one fetch of the checksum list.
        const int checksBefore = m_server->requestsFor(releaseFile(QStringLiteral("SHA2-256SUMS")));
        for (int call = 0; call < 3; ++call) {
            const Outcome<ExtractorCommand> command = awaitTask(extractor->ready());
            QVERIFY2(command, errorText(command).constData());
            waitUntilIdle(*extractor);
            // Each call still hands out the installed 2025.06.30 program.
            QCOMPARE(versionOf(command->program), QStringLiteral("2025.06.30"));
        }
        QCOMPARE(m_server->requestsFor(releaseFile(QStringLiteral("SHA2-256SUMS"))),
                 checksBefore + 3);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(),
                 QStringLiteral("The yt-dlp update could not be verified: its signature does not "
                                "match the publisher's key."));

        // After a good check, the same failure is news again.
        m_server->publish(QStringLiteral("2025.07.21"));
        QVERIFY(awaitTask(extractor->ready()));
        waitUntilIdle(*extractor);
        QCOMPARE(extractor->installedVersion(), QStringLiteral("2025.07.21"));
        QVERIFY(extractor->lastError().isEmpty());
        // A later release with the same flaw follows the good check, so it counts as new: two
        // notices in total.
        m_server->publish(QStringLiteral("2025.08.02"), Flaw::ForeignSignature);
        QVERIFY(awaitTask(extractor->ready()));
        waitUntilIdle(*extractor);
        QCOMPARE(notices.size(), 2);
    }

    void concurrentCallsShareOneInstall() {
        // Two ready() calls and an updateNow() are all started before any is awaited. All three
        // succeed on one install, and the server sees a single download of the program.
        m_server->publish(QStringLiteral("2025.06.30"));
        auto extractor = make();
        QCoro::Task<Outcome<ExtractorCommand>> first = extractor->ready();
        QCoro::Task<Outcome<ExtractorCommand>> second = extractor->ready();
        QCoro::Task<Outcome<QString>> forced = extractor->updateNow();
        const Outcome<ExtractorCommand> a = awaitTask(std::move(first));
        const Outcome<ExtractorCommand> b = awaitTask(std::move(second));
        const Outcome<QString> c = awaitTask(std::move(forced));
        QVERIFY2(a && b && c, QByteArray(errorText(a) + errorText(b) + errorText(c)).constData());
        QCOMPARE(*a, *b);
        // updateNow reports the version that the shared install produced.
        QCOMPARE(*c, QStringLiteral("2025.06.30"));
        QCOMPARE(m_server->requestsFor(releaseFile(QStringLiteral("yt-dlp"))), 1);
    }

    void denoIsDownloadedWhenNoRuntimeIsFound() {
        // Removing the node program leaves bin without a runtime. The extractor then fetches the
        // Deno archive named in the settings, puts deno in its own folder and passes it as
        // "deno:<path>".
        QVERIFY(QFile::remove(QDir(bin()).filePath(QStringLiteral("node"))));
        m_server->publish(QStringLiteral("2025.06.30"));
        m_server->publishDeno(RuntimeStandIn::denoReleaseArchive(
            RuntimeStandIn::denoProgram(QStringLiteral("2.5.0"))));
        auto extractor = make();
        const Outcome<ExtractorCommand> command = awaitTask(extractor->ready());
        QVERIFY2(command, errorText(command).constData());
        QCOMPARE(extractor->runtimeName(), QStringLiteral("deno"));
        QCOMPARE(extractor->runtimeVersion(), QStringLiteral("2.5.0"));
        QCOMPARE(extractor->runtimePath(), installed(QStringLiteral("deno")));
        QVERIFY(QFileInfo(installed(QStringLiteral("deno"))).isExecutable());
        QCOMPARE(command->arguments.last(),
                 QStringLiteral("deno:") + installed(QStringLiteral("deno")));
        const Run verbose =
            run(command->program,
                command->arguments + QStringList{QStringLiteral("-v"), QStringLiteral("--"),
                                                 QStringLiteral("ytsearch1:a")});
        QVERIFY2(verbose.standardError.contains("[debug] JS runtimes: deno-2.5.0"),
                 verbose.standardError.constData());
        // The folder holds exactly deno, state.json and yt-dlp, so no archive or temporary file is
        // left behind.
        QCOMPARE(QDir(folder()).entryList(QDir::Files),
                 QStringList({QStringLiteral("deno"), QStringLiteral("state.json"),
                              QStringLiteral("yt-dlp")}));

        // A restart uses the Deno it has.
        extractor = make();
        QVERIFY(awaitTask(extractor->ready()));
        QCOMPARE(extractor->runtimePath(), installed(QStringLiteral("deno")));
        // The restarted extractor reuses the deno on disk, so the archive was requested only once.
        QCOMPARE(m_server->requestsFor(m_server->denoArchive()), 1);
    }

    void denoWithAnotherChecksumIsRefused() {
        QVERIFY(QFile::remove(QDir(bin()).filePath(QStringLiteral("node"))));
        m_server->publish(QStringLiteral("2025.06.30"));
        // The false argument publishes a checksum that does not match the archive, as the expected
        // notice says.
        m_server->publishDeno(RuntimeStandIn::denoReleaseArchive(
                                  RuntimeStandIn::denoProgram(QStringLiteral("2.5.0"))),
                              false);
        auto extractor = make();
        QSignalSpy notices(extractor.get(), &ManagedExtractor::notice);
        const Outcome<ExtractorCommand> command = awaitTask(extractor->ready());
        QVERIFY2(command, errorText(command).constData());
        // yt-dlp is still installed and usable, but without a runtime the command carries no
        // runtime arguments at all, not even --no-js-runtimes.
        QVERIFY(command->arguments.isEmpty());
        QVERIFY(extractor->runtimeName().isEmpty());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(),
                 QStringLiteral("The JavaScript runtime Deno could not be verified: the downloaded "
                                "archive does not match its published checksum."));
        // The rejected Deno leaves no file in the folder.
        QCOMPARE(QDir(folder()).entryList(QDir::Files),
                 QStringList({QStringLiteral("state.json"), QStringLiteral("yt-dlp")}));
    }

private:
    // Held by pointer so that init and cleanup can replace the directory and the server for every
    // test.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LoopbackReleaseServer> m_server;
};

QTEST_GUILESS_MAIN(TestManagedExtractor)
#include "tst_managed_extractor.moc"
