#include <QDeadlineTimer>
#include <QDir>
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

bool isBase(QRgb pixel) {
    const QColor colour(pixel);
    return qAbs(colour.red() - kBase.red()) < 6 && qAbs(colour.green() - kBase.green()) < 6 &&
           qAbs(colour.blue() - kBase.blue()) < 6;
}
} // namespace

// Starts the real executable on the test's X display with no account signed in: it must reach
// the sign-in screen, with the side image from 1000 wide and without it below.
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
    void initTestCase() {
        const QString home = QDir::temp().filePath(
            QStringLiteral("zelto-smoke-%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(home);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A config of its own: no probe leaves the machine and no account is stored.
        const QString config = home + QStringLiteral("/zeltomusic.conf");
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[network]\nprobeAddresses=127.0.0.1:9\n[storage]\nservice=zelto-smoke\n");
        file.close();
        environment.insert(QStringLiteral("ZELTO_CONFIG"), config);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home);
        m_app.setProcessEnvironment(environment);
        m_app.setProcessChannelMode(QProcess::ForwardedChannels);
        m_app.start(qEnvironmentVariable("ZELTO_APP_EXECUTABLE"), {});
        QVERIFY(m_app.waitForStarted());
        m_windowId = settledWindowId();
        QVERIFY(!m_windowId.isEmpty());
        // Other tests may show windows of the same title on this display: only ours counts.
        m_windowId = m_windowId.section(QLatin1Char('\n'), 0, 0);
        QTest::qWait(2000);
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
