/*
 * Tests window placement two ways: placedGeometry as a pure function fed stored placements and
 * screen lists, and the real program run on a private Xvfb display at a 1.3 scale factor. A real
 * run has its window found, measured, moved and maximised through xdotool, xprop and wmctrl.
 * initTestCase writes a config file and starts the X server. The real-program tests then share one
 * settings file under the temporary folder: a later test starts from what an earlier one stored.
 * Each startApp is paired with stopApp, since m_app is reused.
 */
#include "support/test_env.h"
#include "zelto_player/desktop/window_placement.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// The window fits the screen on a first start and stands where the user left it afterwards.
class TestWindowPlacement : public QObject {
    Q_OBJECT

    // A 1366x768 laptop screen at 1.3x: 1050x590 of Qt's units.
    static constexpr int kScreenWidth = 1366;
    // The Xvfb screen in device pixels; divided by the 1.3 scale this gives the 1050x590 laptop
    // rect used in the data rows.
    static constexpr int kScreenHeight = 768;

    // Holds the app's config, data and runtime folders and the generated WAV file.
    QTemporaryDir m_dir;
    QString m_display;
    QProcess m_server;
    // One process object reused for every start, so each startApp needs a stopApp before the next.
    QProcess m_app;

    // The app's own window settings under XDG_CONFIG_HOME, read and written directly by the tests.
    QString settingsFile() const {
        return m_dir.filePath(QStringLiteral("config/zeltomusic/window.conf"));
    }

    // Returns only standard output; a program that fails to start or runs past 10 seconds yields
    // whatever output it managed, often empty.
    static QString run(const QString& program, const QStringList& arguments,
                       const QString& display) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    QString x11(const QString& program, const QStringList& arguments) const {
        return run(program, arguments, m_display);
    }

    // The app's main window as the X server has it: its id, and where it stands on the screen.
    struct ShownWindow {
        QString id;
        // In X device pixels, not Qt's scaled units.
        QRect frame;
    };
    // Takes the first visible window named "zeltomusic"; an empty search means no window yet,
    // which startApp polls for.
    std::optional<ShownWindow> shownWindow() const {
        const QString ids = x11(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), QStringLiteral("zeltomusic")});
        // The first line of the search output is the id.
        const QString id = ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
        if (id.isEmpty())
            return std::nullopt;
        const QString shell = x11(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                              QStringLiteral("--shell"), id});
        // Reads "NAME=value" lines; for "X=130\nY=91\nWIDTH=910\nHEIGHT=520" the result is
        // QRect(130, 91, 910, 520), and a missing line reads as 0.
        const auto number = [&shell](const QString& name) {
            const QRegularExpression line(QStringLiteral("^%1=(-?\\d+)$").arg(name),
                                          QRegularExpression::MultilineOption);
            return line.match(shell).captured(1).toInt();
        };
        return ShownWindow{id, QRect(number(QStringLiteral("X")), number(QStringLiteral("Y")),
                                     number(QStringLiteral("WIDTH")),
                                     number(QStringLiteral("HEIGHT")))};
    }

    // Every XDG folder points into m_dir, so the app writes window.conf where settingsFile()
    // looks.
    QProcessEnvironment appEnvironment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Reproduces the 1.3x laptop screen that kScreenWidth and kScreenHeight describe.
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.3"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           m_dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        // The runtime folder is made owner-only in initTestCase.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           m_dir.filePath(QStringLiteral("runtime")));
        // Accounts on this computer: no Firebase project is reached.
        environment.remove(QStringLiteral("FIREBASE_AUTH_EMULATOR_HOST"));
        return environment;
    }

    // Looks only for the vertical maximised flag in the window's _NET_WM_STATE.
    bool isMaximised(const QString& windowId) const {
        return x11(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), windowId, QStringLiteral("_NET_WM_STATE")})
            .contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"));
    }

    // Starts the real program on this test's screen and waits for its window.
    std::optional<ShownWindow> startApp() {
        m_app.setProcessEnvironment(appEnvironment());
        // The app's error output is shown with the test's, to explain a failure.
        m_app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The program's path comes from ZELTO_APP_EXECUTABLE.
        m_app.start(qEnvironmentVariable("ZELTO_APP_EXECUTABLE"), {});
        if (!m_app.waitForStarted())
            return std::nullopt;
        std::optional<ShownWindow> window;
        (void)QTest::qWaitFor([&] { return (window = shownWindow()).has_value(); }, 30000);
        // Empty if no window appears within 30 seconds.
        return window;
    }

    // Asks politely, kills after 10 seconds, then waits again so the process is reaped before the
    // next start.
    void stopApp() {
        m_app.terminate();
        if (!m_app.waitForFinished(10000))
            m_app.kill();
        m_app.waitForFinished();
    }

    // Compared in device pixels against the whole Xvfb screen.
    static bool fitsTheScreen(const QRect& frame) {
        return QRect(0, 0, kScreenWidth, kScreenHeight).contains(frame);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Every peer of the app on 127.0.0.1, where nothing answers; a keyring entry of its own.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("config/zeltomusic"))));
        // Sends probes and lyrics to local port 9, where nothing answers, and gives the keyring a
        // service name of its own.
        QFile config(m_dir.filePath(QStringLiteral("config/zeltomusic/zeltomusic.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[network]\nprobeAddresses=127.0.0.1:9\n"
                     "[lyrics]\nlrclibBase=http://127.0.0.1:9/\n"
                     "[storage]\nservice=" +
                     TestEnv::uniqueStorageService(QStringLiteral("placement")).toUtf8() + "\n");
        config.close();
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("runtime"))));
        // Owner-only permissions for the runtime folder.
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QFAIL("xdotool and Xvfb are needed (scripts/install)");
        // A display number of this test's own.
        int number = 140 + int(QCoreApplication::applicationPid() % 50);
        // Starts from 140 plus the PID modulo 50, so pid 12345 gives 140 + 45 = 185, and steps
        // past any display whose socket already exists.
        while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            ++number;
        m_display = QStringLiteral(":%1").arg(number);
        m_server.start(QStringLiteral("Xvfb"),
                       {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                        // Kept up between the app's starts, which each close the last client.
                        QStringLiteral("-noreset")});
        QVERIFY(m_server.waitForStarted());
        // The socket file appears once Xvfb accepts clients.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)),
                                 10000);
    }

    // Stored placements and screens as they come: the window always lands where it can be
    // grabbed, and no larger than its screen.
    void placedGeometryFitsAScreen_data() {
        QTest::addColumn<std::optional<StoredPlacement>>("stored");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("expected");
        // 1366x768 divided by 1.3 gives about 1050.8x590.8, whole units 1050x590.
        const QRect laptop(0, 0, 1050, 590);
        const QRect side(1050, 0, 1920, 1080);
        // 945x531 is 90% of 1050x590; (1050 − 945) / 2 = 52.5 and (590 − 531) / 2 = 29.5 round
        // down to 52,29.
        QTest::newRow("first start, small screen")
            << std::optional<StoredPlacement>() << QList<QRect>{laptop} << QRect(52, 29, 945, 531);
        // The 1280x800 default fits, so it is centred: (2560 − 1280) / 2 = 640 and (1400 − 800) /
        // 2 = 300.
        QTest::newRow("first start, large screen")
            << std::optional<StoredPlacement>() << QList<QRect>{QRect(0, 0, 2560, 1400)}
            << QRect(640, 300, 1280, 800);
        QTest::newRow("stored, fits")
            << std::optional(StoredPlacement{QRect(100, 50, 700, 400), false})
            << QList<QRect>{laptop} << QRect(100, 50, 700, 400);
        // 1300 to 2200 lies within the side screen's 1050 to 2970, so the placement stands
        // unchanged.
        QTest::newRow("stored on the second screen")
            << std::optional(StoredPlacement{QRect(1300, 100, 900, 700), false})
            << QList<QRect>{laptop, side} << QRect(1300, 100, 900, 700);
        // Too large on both sides, so the result is the whole screen.
        QTest::newRow("stored larger than the screen now")
            << std::optional(StoredPlacement{QRect(10, 10, 1900, 1000), false})
            << QList<QRect>{laptop} << QRect(0, 0, 1050, 590);
        // 900 + 600 = 1500 passes 1050, so x becomes 1050 − 600 = 450; 400 + 400 = 800 passes 590,
        // so y becomes 590 − 400 = 190.
        QTest::newRow("stored hanging off the edge")
            << std::optional(StoredPlacement{QRect(900, 400, 600, 400), false})
            << QList<QRect>{laptop} << QRect(450, 190, 600, 400);
        // x = 2500 lies on no screen, so the result is the same as a first start.
        QTest::newRow("stored on a screen that is gone")
            << std::optional(StoredPlacement{QRect(2500, 100, 800, 600), false})
            << QList<QRect>{laptop} << QRect(52, 29, 945, 531);
        // A null rect with the maximised flag has no normal geometry, so it falls back to the
        // first-start rect.
        QTest::newRow("maximised, never normal") << std::optional(StoredPlacement{QRect(), true})
                                                 << QList<QRect>{laptop} << QRect(52, 29, 945, 531);
    }
    void placedGeometryFitsAScreen() {
        QFETCH(std::optional<StoredPlacement>, stored);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, expected);
        // The 1280x800 default size is the one the large-screen row centres.
        QCOMPARE(placedGeometry(stored, QSize(1280, 800), screens), expected);
    }

    // The real program on a 1366x768 screen at 1.3x: its first window fits, and the size and
    // place the user gives it come back at the next start.
    void theWindowFitsAndComesBackWhereItWas() {
        // The settings file has no window keys yet, so this is a first start.
        std::optional<ShownWindow> first = startApp();
        QVERIFY2(first, "no window");
        QVERIFY2(fitsTheScreen(first->frame),
                 qPrintable(QStringLiteral("the window stands at %1,%2 %3x%4")
                                .arg(first->frame.x())
                                .arg(first->frame.y())
                                .arg(first->frame.width())
                                .arg(first->frame.height())));

        // 910x520 and 130,91 are device pixels; divided by 1.3 they are 700x400 at 100,70 in Qt
        // units.
        x11(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), first->id,
                                        QStringLiteral("910"), QStringLiteral("520")});
        x11(QStringLiteral("xdotool"),
            {QStringLiteral("windowmove"), first->id, QStringLiteral("130"), QStringLiteral("91")});
        // The stored geometry is in Qt units: 130 / 1.3 = 100 and 91 / 1.3 = 70.
        QTRY_VERIFY_WITH_TIMEOUT(QSettings(settingsFile(), QSettings::IniFormat)
                                         .value(QStringLiteral("window/geometry"))
                                         .toRect()
                                         .topLeft() == QPoint(100, 70),
                                 10000);
        stopApp();

        std::optional<ShownWindow> again = startApp();
        QVERIFY2(again, "no window the second time");
        // A 2-pixel allowance absorbs rounding when converting through the 1.3 scale.
        QVERIFY(qAbs(again->frame.x() - 130) <= 2 && qAbs(again->frame.y() - 91) <= 2);
        QVERIFY(qAbs(again->frame.width() - 910) <= 2 && qAbs(again->frame.height() - 520) <= 2);
        stopApp();
    }

    // A window left maximised starts maximised; one left on a screen that is gone comes back on
    // this one.
    void maximisedAndLostWindowsComeBack() {
        {
            // Scoped so QSettings writes the file before the app starts; the geometry stored by
            // the previous test stays.
            QSettings settings(settingsFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("window/maximized"), true);
        }
        std::optional<ShownWindow> maximised = startApp();
        QVERIFY(maximised);
        QTRY_VERIFY_WITH_TIMEOUT(isMaximised(maximised->id), 10000);
        stopApp();

        {
            QSettings settings(settingsFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("window/maximized"), false);
            // Far beyond the 1366x768 screen, so the window must be pulled back onto it.
            settings.setValue(QStringLiteral("window/geometry"), QRect(3000, 2000, 700, 450));
        }
        std::optional<ShownWindow> lost = startApp();
        QVERIFY(lost);
        QVERIFY(fitsTheScreen(lost->frame));
        stopApp();
    }

    // Under a window manager, as on a desktop: a window the user maximised stays maximised when
    // a later launch hands the running app a file, which comes to the front and plays it.
    void aHandedFileLeavesAMaximisedWindowMaximised() {
        // These tests need a window manager, since Xvfb alone does not maximise windows on
        // request.
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("wmctrl")).isEmpty())
            QFAIL("openbox and wmctrl are needed (scripts/install)");
        QProcess windowManager;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        windowManager.setProcessEnvironment(environment);
        windowManager.start(QStringLiteral("openbox"), {});
        QVERIFY(windowManager.waitForStarted());
        // wmctrl -m names the window manager once it is running.
        QTRY_VERIFY_WITH_TIMEOUT(x11(QStringLiteral("wmctrl"), {QStringLiteral("-m")})
                                     .contains(QStringLiteral("Openbox")),
                                 10000);

        std::optional<ShownWindow> shown = startApp();
        QVERIFY(shown);
        // Maximised through the window manager, the way a user's desktop would do it.
        x11(QStringLiteral("wmctrl"),
            {QStringLiteral("-i"), QStringLiteral("-r"), shown->id, QStringLiteral("-b"),
             QStringLiteral("add,maximized_vert,maximized_horz")});
        QTRY_VERIFY_WITH_TIMEOUT(isMaximised(shown->id), 10000);

        const QString file = m_dir.filePath(QStringLiteral("handed.wav"));
        // sox makes a 1-second 440 Hz stereo tone at 44100 Hz; empty output is required as a sign
        // it ran quietly.
        QVERIFY(run(QStringLiteral("sox"),
                    {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                     QStringLiteral("-c"), QStringLiteral("2"), file, QStringLiteral("synth"),
                     QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440")},
                    m_display)
                    .isEmpty());
        QVERIFY(QFile::exists(file));
        QProcess launch;
        launch.setProcessEnvironment(appEnvironment());
        launch.start(qEnvironmentVariable("ZELTO_APP_EXECUTABLE"), {file});
        // The second launch must finish with code 0 while the first instance keeps running.
        QVERIFY(launch.waitForFinished(20000));
        QCOMPARE(launch.exitCode(), 0);
        // The running app takes the file and raises its window at once; a desktop that is told
        // to restore it does so within a moment.
        QTest::qWait(2000);
        // Still maximised after the handed file and the raise.
        QVERIFY(isMaximised(shown->id));
        stopApp();
        // Stopped here so later tests run without a window manager.
        windowManager.terminate();
        windowManager.waitForFinished(5000);
    }

    // Stops any app left running by a failed test before the X server goes.
    void cleanupTestCase() {
        if (m_app.state() != QProcess::NotRunning)
            stopApp();
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
};

// The test process needs no GUI of its own; the program runs in its own process and placedGeometry
// is a plain function.
QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
