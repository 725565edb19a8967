#include "common/logging.h"
#include "zelto_player/desktop/instance_channel.h"
#include "zelto_player/desktop/launch_opener.h"
#include "zelto_player/features/library/data/openable_files.h"
#include "zelto_player/injection_container.h"
#include "zelto_player/zelto_application.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(ZeltoMusicPlugin)
Q_IMPORT_QML_PLUGIN(zelto_player_uiPlugin)

namespace {
QCoro::Task<void> startOrQuit(ZeltoApplication& application, QStringList files) {
    const Outcome<void> started = co_await application.start();
    if (!started) {
        std::fprintf(stderr, "zeltomusic: %s\n", qPrintable(started.error().message));
        QCoreApplication::exit(1);
        co_return;
    }
    if (!files.isEmpty())
        application.openLaunch(files);
}
} // namespace

int main(int argc, char* argv[]) {
    // QApplication (not QGuiApplication): the tray icon and the folder picker use widgets.
    ZeltoApplication::configureProcess();
    QApplication app(argc, argv);
    // No display name: Qt would append it to the window's title.
    QApplication::setApplicationName(QStringLiteral("zeltomusic"));
    // The menu entry's name: the desktop matches the window to it (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("zeltomusic"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ZeltoMusic/assets/zeltomusic.svg")));

    // A second launch hands its files or YouTube addresses to the app already running, which
    // comes to the front.
    const QStringList arguments = QApplication::arguments().mid(1);
    const QStringList files =
        openableFiles(arguments, QDir::current()) + LaunchOpener::youTubeAddresses(arguments);
    InstanceChannel instance;
    if (instance.claim(files) == InstanceChannel::Role::HandedOver)
        return 0;

    InjectionContainer container(AppConfig::load());
    QQmlApplicationEngine engine;
    ZeltoApplication application(container, engine);
    QObject::connect(&instance, &InstanceChannel::argumentsArrived, &application,
                     &ZeltoApplication::openLaunch);
    startOrQuit(application, files);
    return QApplication::exec();
}
