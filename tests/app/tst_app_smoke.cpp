#include <QProcess>
#include <QTest>

// Starts the real executable on the test's X display and looks for its window by title.
class TestAppSmoke : public QObject {
    Q_OBJECT

    static QString windowTree() {
        QProcess xwininfo;
        xwininfo.start(QStringLiteral("xwininfo"),
                       {QStringLiteral("-root"), QStringLiteral("-tree")});
        xwininfo.waitForFinished(5000);
        return QString::fromUtf8(xwininfo.readAllStandardOutput());
    }

private Q_SLOTS:
    void executableShowsItsWindow() {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display (the test script runs it under xvfb-run)");
        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(qEnvironmentVariable("ZELTO_APP_EXECUTABLE"), {});
        QVERIFY(app.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(
            windowTree().contains(QStringLiteral("zeltomusic - your music across every device")),
            20000);
        QCOMPARE(app.state(), QProcess::Running);
        app.terminate();
        QVERIFY(app.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestAppSmoke)
#include "tst_app_smoke.moc"
