#include "zelto_player/desktop/instance_channel.h"
#include "zelto_player/features/library/data/openable_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// One app per user: a later launch hands its music files to the running one and ends.
class TestOneInstance : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString touch(const QString& name) const {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::WriteOnly) ? file.fileName() : QString();
    }

private Q_SLOTS:
    // What a launch names becomes absolute paths of music files; the rest is left out.
    void launchArgumentsBecomeMusicFiles() {
        const QString song = touch(QStringLiteral("song.mp3"));
        const QString spaced = touch(QStringLiteral("two words.flac"));
        touch(QStringLiteral("notes.txt"));
        const QStringList files =
            openableFiles({QStringLiteral("--verbose"), QStringLiteral("song.mp3"),
                           QUrl::fromLocalFile(spaced).toString(), QStringLiteral("notes.txt"),
                           QStringLiteral("missing.mp3"),
                           QStringLiteral("https://www.youtube.com/watch?v=x"), m_dir.path()},
                          QDir(m_dir.path()));
        QCOMPARE(files, (QStringList{song, spaced}));
    }

    // The first claim listens; a second one hands over its files and the first hears them. A
    // socket left by an app that ended without cleaning up is taken over.
    void aSecondClaimHandsOver() {
        const QString socket = m_dir.filePath(QStringLiteral("run/zeltomusic.instance"));
        {
            InstanceChannel first(socket);
            QCOMPARE(first.claim({}), InstanceChannel::Role::First);
            QSignalSpy arrived(&first, &InstanceChannel::argumentsArrived);
            // The second launch waits for the first one's answer, which needs this event loop.
            QProcess second;
            second.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--hand-over"), socket, QStringLiteral("/music/a.mp3")});
            QVERIFY(second.waitForStarted());
            QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1, 10000);
            QCOMPARE(arrived.first().first().toStringList(),
                     QStringList{QStringLiteral("/music/a.mp3")});
            QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 10000);
            QCOMPARE(second.exitCode(), int(InstanceChannel::Role::HandedOver));
        }
        QFile stale(socket);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        InstanceChannel again(socket);
        QCOMPARE(again.claim({}), InstanceChannel::Role::First);
    }

    // The real program, launched with a music file while another app holds the socket, hands
    // the file's full path over and ends with success, before building anything.
    void theProgramHandsItsFileToTheRunningApp() {
        const QString song = touch(QStringLiteral("tune.wav"));
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        InstanceChannel running(InstanceChannel::defaultSocketPath());
        QCOMPARE(running.claim({}), InstanceChannel::Role::First);
        QSignalSpy arrived(&running, &InstanceChannel::argumentsArrived);

        QProcess app;
        app.setWorkingDirectory(m_dir.path());
        app.start(qEnvironmentVariable("ZELTO_APP_EXECUTABLE"), {QStringLiteral("tune.wav")});
        QVERIFY(app.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1, 20000);
        QCOMPARE(arrived.first().first().toStringList(), QStringList{song});
        QTRY_COMPARE_WITH_TIMEOUT(app.state(), QProcess::NotRunning, 20000);
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // The second launch of aSecondClaimHandsOver: claims, and says how it went.
    if (argc == 4 && qstrcmp(argv[1], "--hand-over") == 0) {
        InstanceChannel channel(QString::fromLocal8Bit(argv[2]));
        return int(channel.claim({QString::fromLocal8Bit(argv[3])}));
    }
    TestOneInstance test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_one_instance.moc"
