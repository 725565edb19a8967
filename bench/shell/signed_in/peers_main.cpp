#include "support/firestore/loopback_firestore.h"
#include "support/yt_dlp_stand_in/yt_dlp_stand_in.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>

// The loopback peers of the signed-in figures, in a process of their own so that their buffers
// (the served WAV above all) never count towards the application's memory. Writes the settings
// file and the environment the application needs, then serves until it is ended.
//   zelto_bench_peers <track.wav> <settings.ini to write> <env file to write> <storage service>
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5) {
        std::fputs("usage: zelto_bench_peers TRACK.wav SETTINGS.ini ENV_FILE SERVICE\n", stderr);
        return 2;
    }
    QFile track(arguments.at(1));
    if (!track.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(track.fileName()));
        return 1;
    }

    LoopbackFirestore firestore(QStringLiteral("demo-zelto"));
    YtDlpStandIn ytDlp;
    ytDlp.serveBuiltInCatalogue(track.readAll(), QByteArrayLiteral(R"({"events":[
        {"tStartMs":0,"dDurationMs":20000,"segs":[{"utf8":"first line"}]},
        {"tStartMs":20000,"dDurationMs":20000,"segs":[{"utf8":"second line"}]},
        {"tStartMs":40000,"dDurationMs":20000,"segs":[{"utf8":"third line"}]}]})"));
    // The reachability probe must succeed, or the app shows itself offline.
    QTcpServer probe;
    if (!firestore.start() || !ytDlp.isReady() || !probe.listen(QHostAddress::LocalHost)) {
        std::fputs("the loopback peers did not start\n", stderr);
        return 1;
    }
    QObject::connect(&probe, &QTcpServer::newConnection, &probe, [&probe] {
        while (QTcpSocket* connection = probe.nextPendingConnection())
            connection->deleteLater();
    });

    QFile settings(arguments.at(2));
    QFile environment(arguments.at(3));
    if (!settings.open(QIODevice::WriteOnly) || !environment.open(QIODevice::WriteOnly)) {
        std::fputs("cannot write the settings or the environment file\n", stderr);
        return 1;
    }
    settings.write(QStringLiteral("[firebase]\napiKey=demo-key\nprojectId=demo-zelto\n"
                                  "[youtube]\nytDlpPath=%1\nthumbnailPrefix=%2\n"
                                  "[lyrics]\nlrclibBase=http://127.0.0.1:9/\n"
                                  "[network]\nprobeAddresses=127.0.0.1:%3\n"
                                  "[storage]\nservice=%4\n")
                       .arg(YtDlpStandIn::program(),
                            ytDlp.server().url(QStringLiteral("/vi/")).toString(),
                            QString::number(probe.serverPort()), arguments.at(4))
                       .toUtf8());
    settings.close();
    // The stand-in program runs as the app's child and reads its catalogue from these.
    QString exports =
        QStringLiteral("export FIRESTORE_EMULATOR_HOST=%1\n").arg(firestore.hostAndPort());
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const QString& name : own.keys())
        if (name.startsWith(QLatin1String("YT_DLP_STAND_IN_")))
            exports += QStringLiteral("export %1='%2'\n").arg(name, own.value(name));
    environment.write(exports.toUtf8());
    environment.close();
    return QCoreApplication::exec();
}
