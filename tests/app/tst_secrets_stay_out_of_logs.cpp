/*
 * Drives the whole app through sign-up, sign-in, Drive access, Drive playback, a YouTube play and
 * download, and sign-out, with every log category at debug level. It then searches the recorded
 * log, the redirected error output and every file under the temporary folder for each collected
 * secret, both raw and percent-encoded. initTestCase starts the servers and the app and registers
 * the secrets known up front. QtTest runs the private slots in declaration order, so each step
 * builds on the previous one. The tokens and OAuth values are added as they become known, and the
 * search runs in the last step.
 */
#include "running_app.h"

#include "platform/audio_engine/wav_fixture.h"
#include "platform/secure_storage/session_fallback_storage.h"
#include "support/firestore/loopback_firestore.h"
#include "support/google/browser_url_launcher.h"
#include "support/google/drive_test_server.h"
#include "support/google/google_oauth_test_server.h"
#include "support/qcoro_test.h"
#include "support/test_env.h"
#include "support/yt_dlp_stand_in/yt_dlp_stand_in.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/features/firebase_auth/data/hive_store.h"

#include <QApplication>
#include <QDirIterator>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QUuid>
#include <QtQml/QQmlExtensionPlugin>

#include <unistd.h>

#include <cstdio>
#include <mutex>

Q_IMPORT_QML_PLUGIN(ZeltoMusicPlugin)
Q_IMPORT_QML_PLUGIN(zelto_player_uiPlugin)

using namespace std::chrono_literals;

namespace {
// Looks like a Web API key; only the emulator sees it.
constexpr QByteArrayView apiKey = "AIzaSyZeltoSecretKey-9f3kQ2";
// Milliseconds given to each QTRY wait on the app's UI or network.
constexpr int kWait = 20000;

// Everything the app logs, with every category's debug output on, from any thread.
std::mutex recordLock;
// Shared by the message handler and the test thread, so it is only touched under recordLock.
QByteArray recordedLog;
// Counts only QtDebugMsg lines, to prove the "*.debug=true" rule took effect.
int recordedDebugLines = 0;
int testStderr = -1; // the error output before the test took it over

// Builds the whole line before taking the lock, so only the append is serialised; a message with
// no category is filed under "default".
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QByteArray line = QByteArray(context.category ? context.category : "default") + ": " +
                            message.toUtf8() + '\n';
    // The handler can be called from any thread, so appends to the shared record must not
    // interleave.
    const std::lock_guard hold(recordLock);
    recordedLog += line;
    // Adds 1 only for a debug message.
    recordedDebugLines += type == QtDebugMsg ? 1 : 0;
    // Warnings still reach the test's own output, to explain a failure.
    if ((type == QtWarningMsg || type == QtCriticalMsg) && testStderr >= 0)
        (void)!write(testStderr, line.constData(), size_t(line.size()));
}

// Returns a copy taken under the lock, so callers can search it while other threads keep logging.
QByteArray loggedSoFar() {
    const std::lock_guard hold(recordLock);
    return recordedLog;
}

// A media address signed as YouTube's are: the signature and its key in the query.
const QByteArray mediaSignature = "AOq0QJ8wRQIgSignedMediaSig0123456789abcdef";
// The media path below carries both signatures in its query, so a logged media URL exposes both.
const QByteArray mediaKeySignature = "AGtxev0wRAIgListSig9876543210fedcba";
// The catalogue hands this path to the app as the audio format's address, so it appears in
// whatever requests or logs the player and downloader make.
const QByteArray mediaPath =
    "/videoplayback?expire=1999999999&ei=zeltoSecret&itag=251&sig=" + mediaSignature +
    "&lsig=" + mediaKeySignature;
} // namespace

// The app signed in, with Drive connected, a YouTube track played and downloaded, everything
// logged: no password, token, key, code or signed address may show in its output or its files.
// Accounts are a Firebase project's (the Auth emulator and the Firestore stand-in), so the API key
// and real identity tokens are among what is looked for.
class TestSecretsStayOutOfLogs : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Takes over file descriptor 2 in initTestCase, so text written straight to the error output
    // lands here and is searched.
    QTemporaryFile m_stderrFile;
    // Held by value and declared before m_drive, which is built from it; members are destroyed in
    // reverse order, so the Drive server goes first.
    GoogleOAuthTestServer m_oauth;
    std::unique_ptr<LoopbackFirestore> m_firestore;
    std::unique_ptr<DriveTestServer> m_drive;
    std::unique_ptr<YtDlpStandIn> m_ytDlp;
    // Declared last, so it would be destroyed first, but cleanupTestCase already resets it.
    std::unique_ptr<RunningApp> m_run;
    PlatformOverrides m_overrides;
    // Keyed by description, so inserting the same description again replaces the earlier text.
    QHash<QString, QByteArray> m_secrets; // what each is -> its text
    // A fresh UUID per test object, so registering never reuses an address from an earlier run.
    const QString m_email =
        QStringLiteral("quiet-%1@example.test").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString m_password = QStringLiteral("never-logged-pass-7");

    QQuickItem* shown(const QString& name, QObject* scope = nullptr) {
        return m_run->shown(name, scope);
    }
    AppDriver& ui() { return m_run->ui(); }
    // Notices joined with '|' so they fit in one failure message.
    QString notices() { return m_run->notices().join(QLatin1Char('|')); }

    // An empty secret would be contained in any text, so every search would report it.
    void addSecret(const QString& what, const QByteArray& text) {
        QVERIFY2(!text.isEmpty(), qPrintable(what));
        m_secrets.insert(what, text);
    }

    // Tabs are found by the "tab:" prefix and the tab's name.
    void openTab(const QString& tab) {
        ui().click(shown(QStringLiteral("tab:") + tab));
        QTest::qWait(400); // the panels slide
    }

    // The field is looked up inside the given panel, since the register and login panels both have
    // "email" and "password" fields.
    void fill(QQuickItem* panel, const QString& field, const QString& text) {
        QQuickItem* input = shown(QStringLiteral("field:") + field, panel);
        QVERIFY(input);
        // Cleared first, so the typed text replaces rather than appends.
        input->setProperty("text", QString());
        ui().type(input, text);
    }

    // One button both grants and revokes access; its label after the click confirms the new state,
    // so the caller must ask for the opposite of the current state.
    void setDriveAccess(bool granted) {
        ui().click(shown(QStringLiteral("navItem_settings")));
        QQuickItem* button = shown(QStringLiteral("driveAccessButton"));
        QVERIFY(button);
        ui().click(button);
        const QString label = granted ? QStringLiteral("revoke google drive access")
                                      : QStringLiteral("authenticate google drive access");
        QTRY_COMPARE_WITH_TIMEOUT(button->property("label").toString(), label, kWait);
    }

    // Where a secret was found, with the secret itself left out.
    QString findings() const {
        // Entries read "<what> in <where>", with only the description, so the failure message
        // never repeats a secret.
        QStringList found;
        // Each secret is searched raw and percent-encoded, because URLs and query strings carry it
        // encoded.
        const auto look = [&](const QString& where, const QByteArray& text) {
            for (auto secret = m_secrets.cbegin(); secret != m_secrets.cend(); ++secret)
                for (const QByteArray& form : {*secret, secret->toPercentEncoding()})
                    if (text.contains(form))
                        found << secret.key() + QStringLiteral(" in ") + where;
        };
        // Takes a snapshot of the log at the moment of the search.
        look(QStringLiteral("the log"), loggedSoFar());
        // Opened again by name and read from the start, so everything written through descriptor 2
        // is included.
        QFile stderrText(m_stderrFile.fileName());
        if (stderrText.open(QIODevice::ReadOnly))
            look(QStringLiteral("the error output"), stderrText.readAll());
        // Hidden and system entries are included so dot-files and the like are not skipped;
        // entries that cannot be opened are passed over.
        QDirIterator files(m_dir.path(), QDir::Files | QDir::Hidden | QDir::System,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                look(file.fileName(), file.readAll());
        }
        found.removeDuplicates(); // a secret whose percent-encoding is itself
        return found.join(QStringLiteral("; "));
    }

private Q_SLOTS:
    // Every server and environment variable is set before RunningApp is built, because the app
    // reads them as it starts.
    void initTestCase() {
        // The Auth emulator must already be running and named in the environment; nothing here
        // starts it.
        QVERIFY2(!qEnvironmentVariableIsEmpty("FIREBASE_AUTH_EMULATOR_HOST"),
                 "FIREBASE_AUTH_EMULATOR_HOST is not set: run the tests through scripts/test");
        QVERIFY(m_dir.isValid());
        // The project id matches config.firebaseProjectId below.
        m_firestore = std::make_unique<LoopbackFirestore>(QStringLiteral("demo-zelto"));
        QVERIFY(m_firestore->start());
        // Set before the app exists, so its Firestore client uses this loopback server.
        qputenv("FIRESTORE_EMULATOR_HOST", m_firestore->hostAndPort().toUtf8());
        // The app's data, settings and caches all under the test's folder, to be searched.
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(variable, m_dir.filePath(QLatin1String(variable)).toUtf8());
        // Turns on debug output for every category, the app's and Qt's, so the widest log is
        // searched.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        // Installed before the app is built, so its startup lines such as "zelto.shell: started"
        // are recorded.
        qInstallMessageHandler(recordMessage);
        // Whatever is written to the error output directly, past Qt's logging.
        QVERIFY(m_stderrFile.open());
        // Flushes text already buffered for the real error output before the descriptor changes.
        std::fflush(stderr);
        // Keeps the original error output for warnings and for restoring it in cleanupTestCase.
        testStderr = dup(STDERR_FILENO);
        QVERIFY(dup2(m_stderrFile.handle(), STDERR_FILENO) >= 0);

        // The OAuth server must listen before the Drive server is built from it and before its
        // client config is read.
        QVERIFY(m_oauth.listen());
        m_drive = std::make_unique<DriveTestServer>(m_oauth);
        QVERIFY(m_drive->listen());
        // The Drive holds one folder with one 20-second WAV, so the cloud view is expected to show
        // exactly one row.
        const QString folder = m_drive->addItem(
            QStringLiteral("zelto-music"), QStringLiteral("application/vnd.google-apps.folder"));
        m_drive->addItem(QStringLiteral("song.wav"), QStringLiteral("audio/wav"), folder,
                         WavFixture::tone(20s));

        m_ytDlp = std::make_unique<YtDlpStandIn>();
        QVERIFY(m_ytDlp->isReady());
        const QByteArray audio = WavFixture::tone(30s);
        // Every /videoplayback request gets the 30-second tone, whatever its query, so the signed
        // address plays and downloads.
        m_ytDlp->server().route("GET", "/videoplayback", [audio](const HttpRequest& request) {
            return HttpResponse::bytes(request, audio, "audio/wav");
        });
        const QString video = QStringLiteral("zeltoQuiet1");
        // Any search ("*") returns the one video, whose only audio format is the signed media
        // path, with the audio's byte size.
        m_ytDlp->setCatalogue(
            {{QStringLiteral("searches"), QJsonObject{{QStringLiteral("*"), QJsonArray{video}}}},
             {QStringLiteral("videos"),
              QJsonObject{{video, YtDlpStandIn::video(
                                      QStringLiteral("Quiet Tone"), 30,
                                      {YtDlpStandIn::audioFormat(QString::fromLatin1(mediaPath),
                                                                 130, audio.size())})}}}});
        // Checked again after the catalogue is set.
        QVERIFY(m_ytDlp->isReady());

        AppConfig config;
        config.firebaseApiKey = QString::fromLatin1(apiKey);
        config.firebaseProjectId = QStringLiteral("demo-zelto");
        // Called after the API key and project id are set.
        config.applyEmulatorOverrides();
        // The Google client id, secret and all three endpoints come from the local OAuth server,
        // so every Google sign-in stays on this machine.
        const OAuthClientConfig google = m_oauth.clientConfig();
        config.googleClientId = google.clientId;
        config.googleClientSecret = google.clientSecret;
        config.googleAuthEndpoint = google.authorizationEndpoint;
        config.googleTokenEndpoint = google.tokenEndpoint;
        config.googleRevokeEndpoint = google.revokeEndpoint;
        config.driveBase = m_drive->baseUrl();
        config.ytDlpPath = YtDlpStandIn::program();
        // Lyrics lookups and network probes go to local port 9, where nothing is expected to
        // answer.
        config.lrclibBase = QUrl(QStringLiteral("http://127.0.0.1:9/"));
        config.youtubeThumbnailPrefix = m_ytDlp->server().url(QStringLiteral("/vi/")).toString();
        config.probeAddresses = {QStringLiteral("127.0.0.1:9")};
        // A storage service name of this test's own, so keyring entries do not meet another
        // test's.
        config.secureStorageService = TestEnv::uniqueStorageService(QStringLiteral("secrets"));
        m_overrides.urlLauncher = std::make_shared<BrowserUrlLauncher>(true);
        m_overrides.nullAudioOutput = true;
        // The token box, library and downloads all sit under m_dir, so the final file search
        // covers them.
        m_overrides.boxDirectory = m_dir.filePath(QStringLiteral("box"));
        m_overrides.libraryFile = m_dir.filePath(QStringLiteral("data/library.sqlite"));
        m_overrides.temporaryDirectory = m_dir.filePath(QStringLiteral("downloads"));
        QVERIFY(QDir().mkpath(m_overrides.temporaryDirectory));
        m_run = std::make_unique<RunningApp>(config, m_overrides);
        // A non-empty problem() is shown as the failure message.
        QVERIFY2(m_run->problem().isEmpty(), qPrintable(m_run->problem()));
        // Only secrets known before any flow are added here; tokens and OAuth values come later.
        addSecret(QStringLiteral("the password"), m_password.toUtf8());
        addSecret(QStringLiteral("the API key"), apiKey.toByteArray());
        addSecret(QStringLiteral("the Google client secret"), google.clientSecret.toUtf8());
        addSecret(QStringLiteral("the media signature"), mediaSignature);
        addSecret(QStringLiteral("the media key signature"), mediaKeySignature);
    }

    // The token box is read only after login, since the tokens exist only once the session does.
    void registerAndSignIn() {
        openTab(QStringLiteral("register"));
        QQuickItem* panel = shown(QStringLiteral("registerPanel"));
        QVERIFY(panel);
        fill(panel, QStringLiteral("full name"), QStringLiteral("Quiet Listener"));
        fill(panel, QStringLiteral("email"), m_email);
        fill(panel, QStringLiteral("password"), m_password);
        ui().click(shown(QStringLiteral("registerSubmit"), panel));
        QTRY_VERIFY2_WITH_TIMEOUT(m_run->notices().contains(QStringLiteral(
                                      "created account successfully. you can login")),
                                  qPrintable(notices()), kWait);
        openTab(QStringLiteral("login"));
        panel = shown(QStringLiteral("loginPanel"));
        QVERIFY(panel);
        fill(panel, QStringLiteral("email"), m_email);
        fill(panel, QStringLiteral("password"), m_password);
        ui().click(shown(QStringLiteral("loginSubmit"), panel));
        // The landing page shows only after a successful login; otherwise the notices explain why.
        QVERIFY2(shown(QStringLiteral("landingPage")), qPrintable(notices()));

        // The session's tokens, as the token box keeps them.
        auto box = awaitTask(
            HiveStore::create(m_run->container().secureStorage(), m_overrides.boxDirectory));
        // On failure errorText names the reason.
        QVERIFY2(box, errorText(box).constData());
        const std::optional<FirebaseToken> token = box->read();
        QVERIFY(token);
        // The id and refresh tokens as the app stored them, which is exactly what a leak would
        // show.
        addSecret(QStringLiteral("the id token"), token->idToken.toUtf8());
        addSecret(QStringLiteral("the refresh token"), token->refreshToken.toUtf8());
    }

    // Granting access runs the Google OAuth flow against m_oauth, which records the code, verifier
    // and tokens it hands out.
    void connectDriveAndPlayFromIt() {
        setDriveAccess(true);
        ui().click(shown(QStringLiteral("navItem_cloud")));
        // One row, from the single file in the Drive folder.
        QTRY_COMPARE_WITH_TIMEOUT(ui().findAll(QStringLiteral("driveRow")).size(), 1, kWait);
        ui().click(ui().find(QStringLiteral("driveRow")));
        // The bar title turns to the file's name once the Drive track loads.
        QTRY_COMPARE_WITH_TIMEOUT(m_run->desktopBarTitle(), QStringLiteral("song.wav"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(m_run->container().playerCubit()->isPlaying(), kWait);
    }

    // Playing streams from the signed address, and the download fetches it again, so both paths
    // could log it.
    void playAndDownloadAYouTubeTrack() {
        ui().click(shown(QStringLiteral("navItem_stream")));
        ui().type(shown(QStringLiteral("searchField")), QStringLiteral("quiet tone"), true);
        QTRY_COMPARE_WITH_TIMEOUT(ui().findAll(QStringLiteral("resultRow")).size(), 1, kWait);
        ui().click(ui().find(QStringLiteral("resultRow")));
        QTRY_COMPARE_WITH_TIMEOUT(m_run->desktopBarTitle(), QStringLiteral("Quiet Tone"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(m_run->container().playerCubit()->isPlaying(), kWait);
        // The download is started from the player's overflow menu.
        ui().click(shown(QStringLiteral("playerMore")));
        ui().click(shown(QStringLiteral("menuEntry:download mp3")));
        QTRY_VERIFY2_WITH_TIMEOUT(
            m_run->notices().contains(QStringLiteral("Quiet Tone download complete")),
            qPrintable(notices()), kWait);
        // The signed address was fetched, as the player and the download use it.
        QVERIFY(!m_ytDlp->server().requestsTo("/videoplayback").isEmpty());
    }

    // Revoking sends a token to the revoke endpoint, so that path is also covered before signing
    // out.
    void revokeDriveAndSignOut() {
        setDriveAccess(false);
        ui().click(shown(QStringLiteral("sideNavMore")));
        ui().click(shown(QStringLiteral("menuEntry:logout")));
        // Sign-out is confirmed by the login page being shown.
        QVERIFY(shown(QStringLiteral("loginPage")));
    }

    // Runs after every flow, so the OAuth server's record is complete before its values are added.
    void noSecretInTheOutputOrTheFiles() {
        // The OAuth code, the PKCE verifier and the tokens Google's stand-in handed out.
        QVERIFY(m_oauth.secretsSeen().size() >= 4);
        // Numbered descriptions keep each value its own key in m_secrets.
        for (qsizetype i = 0; i < m_oauth.secretsSeen().size(); ++i)
            addSecret(QStringLiteral("OAuth code, verifier or token #%1").arg(i),
                      m_oauth.secretsSeen().at(i).toUtf8());
        // The search covers real output: the app's own lines and Qt's debug lines.
        QVERIFY(loggedSoFar().contains("zelto.shell: started"));
        // A search of an empty or debug-less log would pass trivially; these checks rule that out.
        QVERIFY(recordedDebugLines > 0);
        // Searched only now, once every step has had its chance to log or write a secret.
        const QString found = findings();
        QVERIFY2(found.isEmpty(), qPrintable(found));
    }

    void cleanupTestCase() {
        // The handler is removed first, so the app's shutdown output goes to Qt's default output
        // and is not recorded.
        qInstallMessageHandler(nullptr);
        // Restores the saved error output and closes the extra descriptor.
        if (testStderr >= 0) {
            std::fflush(stderr);
            dup2(testStderr, STDERR_FILENO);
            close(testStderr);
            testStderr = -1;
        }
        // The app is shut down only after the error output is back, so its final writes do not
        // land in the temporary file.
        m_run.reset();
    }
};

// The app's QML types come from the statically linked plugins imported at the top.
QTEST_MAIN(TestSecretsStayOutOfLogs)
#include "tst_secrets_stay_out_of_logs.moc"
