#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <cstdio>

namespace {
const QString kTitle = QStringLiteral(" zeltomusic - your music across every device");
const QColor kBase(0x0F, 0x01, 0x21);

QString xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// gdbus's answer to a method call on the session bus, as it prints it.
QString gdbusCall(const QString& destination, const QString& path, const QString& method,
                  const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("gdbus"),
                  QStringList{QStringLiteral("call"), QStringLiteral("--session"),
                              QStringLiteral("--dest"), destination,
                              QStringLiteral("--object-path"), path, QStringLiteral("--method"),
                              method} +
                      arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool isBase(QRgb pixel) {
    const QColor colour(pixel);
    return qAbs(colour.red() - kBase.red()) < 6 && qAbs(colour.green() - kBase.green()) < 6 &&
           qAbs(colour.blue() - kBase.blue()) < 6;
}
} // namespace

// Starts the real executable on the test's X display as on a first start: it must reach the
// sign-in screen of accounts on this computer, with the side image from 1000 wide and without
// it below.
class TestAppSmoke : public QObject {
    Q_OBJECT

    QProcess m_app;
    QString m_windowId;

    // The window's pixels, saved as a test artifact when named.
    QImage grab(const QString& name = {}) {
        const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), m_windowId});
        const QRegularExpressionMatch at =
            QRegularExpression(QStringLiteral("Position: (\\d+),(\\d+).*Geometry: (\\d+)x(\\d+)"),
                               QRegularExpression::DotMatchesEverythingOption)
                .match(geometry);
        if (!at.hasMatch())
            return {};
        const QImage image = QGuiApplication::primaryScreen()
                                 ->grabWindow(0, at.captured(1).toInt(), at.captured(2).toInt(),
                                              at.captured(3).toInt(), at.captured(4).toInt())
                                 .toImage();
        if (!name.isEmpty()) {
            QString folder = qEnvironmentVariable("ZELTO_TEST_ARTIFACTS");
            if (folder.isEmpty())
                folder = QDir::currentPath();
            image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
        return image;
    }

    QString xprop(const QStringList& properties) const {
        QProcess process;
        process.start(QStringLiteral("xprop"),
                      QStringList{QStringLiteral("-id"), m_windowId} + properties);
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    void resize(int width, int height) {
        xdotool({QStringLiteral("windowsize"), m_windowId, QString::number(width),
                 QString::number(height)});
        // The window follows the new size on its next frame.
        QTRY_COMPARE_WITH_TIMEOUT(grab().width(), width, 10000);
        QTest::qWait(1000);
    }

    // The app's window once the same one has been found twice in a row, or empty after 30 s:
    // the platform may replace a native window while setting up its OpenGL surface.
    QString settledWindowId() {
        QString previous;
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            const QString found =
                xdotool({QStringLiteral("search"), QStringLiteral("--pid"),
                         QString::number(m_app.processId()), QStringLiteral("--name"), kTitle});
            if (!found.isEmpty() && found == previous)
                return found;
            previous = found;
            QTest::qWait(200);
        }
        return {};
    }

private Q_SLOTS:
    // A first start as a new user makes it: an empty home, no configuration file, no Firebase
    // emulator, and no network at all (a namespace of its own), so the app's default probes
    // cannot leave the machine. The session bus and the X display are reached through their
    // socket files, which the namespace keeps.
    void initTestCase() {
        QVERIFY2(QProcess::execute(QStringLiteral("unshare"),
                                   {QStringLiteral("-rn"), QStringLiteral("true")}) == 0,
                 "this test starts the app without network through `unshare -rn`, which failed");
        const QString home = QDir::temp().filePath(
            QStringLiteral("zelto-smoke-%1").arg(QCoreApplication::applicationPid()));
        QDir(home).removeRecursively();
        QVERIFY(QDir().mkpath(home));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"ZELTO_CONFIG", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
              "FIREBASE_AUTH_EMULATOR_HOST", "FIRESTORE_EMULATOR_HOST"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home);
        m_app.setProcessEnvironment(environment);
        m_app.setProcessChannelMode(QProcess::ForwardedChannels);
        // unshare replaces itself with the app: the process id stays the app's.
        m_app.start(QStringLiteral("unshare"),
                    {QStringLiteral("-rn"), qEnvironmentVariable("ZELTO_APP_EXECUTABLE")});
        QVERIFY(m_app.waitForStarted());
        m_windowId = settledWindowId();
        QVERIFY(!m_windowId.isEmpty());
        // Other tests may show windows of the same title on this display: only ours counts.
        m_windowId = m_windowId.section(QLatin1Char('\n'), 0, 0);
        QTest::qWait(2000);
    }

    // The media controls are on the session bus under the player's name, held by the app.
    void theMediaControlsAnswer() {
        const QString name = QStringLiteral("org.mpris.MediaPlayer2.zeltomusic");
        QTRY_COMPARE_WITH_TIMEOUT(
            gdbusCall(QStringLiteral("org.freedesktop.DBus"),
                      QStringLiteral("/org/freedesktop/DBus"),
                      QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"), {name}),
            QStringLiteral("(uint32 %1,)").arg(m_app.processId()), 10000);
        QCOMPARE(gdbusCall(name, QStringLiteral("/org/mpris/MediaPlayer2"),
                           QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                           {QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity")}),
                 QStringLiteral("(<'zelto music'>,)"));
    }

    // The title alone: nothing appended by the toolkit.
    void theWindowHasItsTitle() {
        QCOMPARE(xdotool({QStringLiteral("getwindowname"), m_windowId}), kTitle.trimmed());
    }

    // The desktop matches the window to the menu entry by its class, and shows its icon.
    void theWindowBelongsToTheMenuEntry() {
        QFile entry(QStringLiteral(ZELTO_DESKTOP_ENTRY));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString startupClass = QRegularExpression(QStringLiteral("^StartupWMClass=(.+)$"),
                                                        QRegularExpression::MultilineOption)
                                         .match(QString::fromUtf8(entry.readAll()))
                                         .captured(1);
        QVERIFY(!startupClass.isEmpty());
        const QString windowClass = xprop({QStringLiteral("WM_CLASS")});
        QVERIFY2(windowClass.endsWith(u'"' + startupClass + u'"'), qPrintable(windowClass));
        QVERIFY2(xprop({QStringLiteral("_NET_WM_ICON")}).contains(QStringLiteral("Icon (")),
                 "the window has no icon");
    }

    void wideWindowShowsTheSignInColumnAndTheSideImage() {
        resize(1280, 800);
        const QImage shot = grab(QStringLiteral("smoke-sign-in-wide"));
        QCOMPARE(shot.width(), 1280);
        QVERIFY(isBase(shot.pixel(250, 760)));  // the sign-in column
        QVERIFY(!isBase(shot.pixel(900, 200))); // the side image
        QCOMPARE(m_app.state(), QProcess::Running);
    }

    void narrowWindowShowsTheSignInColumnAlone() {
        resize(700, 800);
        // Without the side image the column spans the window.
        QTRY_VERIFY_WITH_TIMEOUT(
            isBase(grab(QStringLiteral("smoke-sign-in-narrow")).pixel(650, 760)), 15000);
        QCOMPARE(m_app.state(), QProcess::Running);
    }

    void cleanupTestCase() {
        m_app.terminate();
        QVERIFY(m_app.waitForFinished(10000));
    }
};

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::puts("tst_app_smoke needs an X display: run it through scripts/test (xvfb-run)");
        return 1;
    }
    QGuiApplication app(argc, argv);
    TestAppSmoke test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_app_smoke.moc"
