/*
 * Checks the app on a session bus that has no Secret Service: main runs everything through
 * runInBusWithoutSecretService first. initTestCase starts the app in this process from an offline
 * configuration, and the tests drive its login page through AppDriver. They read the keyring
 * notice, register and sign in through the form, and then check that the box directory holds no
 * files. The last test starts the real executable with its own empty home and runtime directory
 * inside a network namespace and waits for it to report that it started.
 */
#include "offline_app.h"
#include "running_app.h"

#include "support/dbus/bus_without_secrets.h"
#include "support/yt_dlp_stand_in/yt_dlp_stand_in.h"
#include "zelto_player/zelto_application.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(ZeltoMusicPlugin)
Q_IMPORT_QML_PLUGIN(zelto_player_uiPlugin)

namespace {
// Timeout in milliseconds for the QTRY waits: 20 s.
constexpr int kWait = 20000;
}

// A desktop without a Secret Service: the app starts all the same, says in its window what is
// missing and what to install, and the account works for the run without writing its session.
class TestAppWithoutKeyring : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Kept because anAccountWorksForTheRun checks its boxDirectory for written files.
    PlatformOverrides m_overrides;
    std::unique_ptr<RunningApp> m_run;

    QQuickItem* shown(const QString& name, QObject* scope = nullptr) {
        return m_run->shown(name, scope);
    }
    AppDriver& ui() { return m_run->ui(); }

    // Empties the field first so typing replaces any prefilled text instead of appending to it.
    void fill(QQuickItem* panel, const QString& field, const QString& text) {
        QQuickItem* input = shown(QStringLiteral("field:") + field, panel);
        QVERIFY(input);
        input->setProperty("text", QString());
        ui().type(input, text);
    }

private Q_SLOTS:
    // The emulator host variables are cleared before the app is built.
    void initTestCase() {
        qunsetenv("FIREBASE_AUTH_EMULATOR_HOST");
        qunsetenv("FIRESTORE_EMULATOR_HOST");
        QVERIFY(m_dir.isValid());
        const OfflineApp app =
            offlineApp(m_dir.path(), YtDlpStandIn::program(),
                       QStringLiteral("http://127.0.0.1:9/vi/"), QStringLiteral("nokeyring"));
        m_overrides = app.overrides;
        m_run = std::make_unique<RunningApp>(app.config, m_overrides);
        QVERIFY2(m_run->problem().isEmpty(), qPrintable(m_run->problem()));
    }

    // The notice must contain each phrase: what is missing, what to install, what still works and
    // that nothing secret reaches the disk.
    void theWindowSaysWhatIsMissingAndWhatWorks() {
        QVERIFY(shown(QStringLiteral("loginPage")));
        QQuickItem* notice = shown(QStringLiteral("keyringNoticeText"));
        QVERIFY(notice);
        const QString text = notice->property("text").toString();
        for (const char* part : {"no keyring is running", "install gnome-keyring",
                                 "kwallet's secret service", "sign in, play and stream",
                                 "last until the app closes", "nothing secret is saved to disk"})
            QVERIFY2(text.contains(QLatin1String(part)), qPrintable(text));
        ui().screenshot(QStringLiteral("app-without-keyring"));
    }

    // The session lives in memory: signed in for this run, with no token box on disk.
    void anAccountWorksForTheRun() {
        // Registration goes through the visible form and buttons, unlike a direct call to the auth
        // cubit.
        ui().click(shown(QStringLiteral("tab:register")));
        QTest::qWait(400); // the panels slide
        QQuickItem* panel = shown(QStringLiteral("registerPanel"));
        QVERIFY(panel);
        fill(panel, QStringLiteral("full name"), QStringLiteral("Keyless Listener"));
        fill(panel, QStringLiteral("email"), QStringLiteral("keyless@example.test"));
        fill(panel, QStringLiteral("password"), QStringLiteral("keyless-1"));
        ui().click(shown(QStringLiteral("registerSubmit"), panel));
        QTRY_VERIFY_WITH_TIMEOUT(m_run->notices().contains(
                                     QStringLiteral("created account successfully. you can login")),
                                 kWait);

        // The "login" tab opens with the new address filled in.
        QTRY_COMPARE(shown(QStringLiteral("loginTabs"))->property("currentIndex").toInt(), 0);
        // Only the password is typed: the email is expected to carry over from registration.
        QTest::qWait(400); // the panels slide
        panel = shown(QStringLiteral("loginPanel"));
        fill(panel, QStringLiteral("password"), QStringLiteral("keyless-1"));
        ui().click(shown(QStringLiteral("loginSubmit"), panel));
        QVERIFY2(shown(QStringLiteral("landingPage")),
                 qPrintable(m_run->notices().join(QLatin1Char('|'))));
        // The message stays while signed in.
        QVERIFY(shown(QStringLiteral("keyringNoticeText")));
        // Hidden files count too, and the listing of whatever is found becomes the failure
        // message.
        QDir box(m_overrides.boxDirectory);
        QVERIFY2(box.isEmpty(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 qPrintable(box.entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' '))));
    }

    // The program itself, started as a user would on such a desktop, reaches its window and
    // keeps running.
    void theProgramStartsWithoutAKeyring() {
        // A fresh home and a runtime directory with owner-only permissions, so the program sees no
        // earlier configuration or session.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"ZELTO_CONFIG", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
              "FIREBASE_AUTH_EMULATOR_HOST", "FIRESTORE_EMULATOR_HOST", "QT_LOGGING_RULES"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        QProcess app;
        app.setProcessEnvironment(environment);
        // Merged so the "started" line is found whether the program writes it to stdout or stderr.
        app.setProcessChannelMode(QProcess::MergedChannels);
        // No network for the app's default probes: a namespace of its own, as the smoke test.
        app.start(QStringLiteral("unshare"),
                  {QStringLiteral("-rn"), qEnvironmentVariable("ZELTO_APP_EXECUTABLE")});
        QVERIFY(app.waitForStarted());
        QByteArray output;
        // Output is accumulated across polls, and the wait also ends if the process exits, so a
        // crash fails with its output instead of waiting out kWait.
        QTRY_VERIFY2_WITH_TIMEOUT((output += app.readAll()).contains("started") ||
                                      app.state() == QProcess::NotRunning,
                                  output.constData(), kWait);
        QVERIFY2(output.contains("started"), output.constData());
        // Half a second more, then the program must still be running before it is terminated.
        QTest::qWait(500);
        QCOMPARE(app.state(), QProcess::Running);
        app.terminate();
        QVERIFY(app.waitForFinished(10000));
    }

    void cleanupTestCase() { m_run.reset(); }
};

int main(int argc, char* argv[]) {
    // A nonzero result ends the process with that code before any Qt object is created.
    if (const int failed = runInBusWithoutSecretService(argv))
        return failed;
    ZeltoApplication::configureProcess();
    QApplication app(argc, argv);
    TestAppWithoutKeyring test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_app_without_keyring.moc"
