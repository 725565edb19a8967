#include "zelto_player/injection_container.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(ZeltoMusicPlugin)

int main(int argc, char* argv[]) {
    // QApplication (not QGuiApplication): the tray icon needs the widgets module.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zeltomusic"));
    QApplication::setApplicationDisplayName(
        QStringLiteral("zelto music - stream your music across all device"));

    InjectionContainer container(AppConfig::load());

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/ZeltoMusic/qml/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QApplication::exec();
}
