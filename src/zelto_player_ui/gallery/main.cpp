/*
 * Opens the component gallery window from resources, with both QML modules linked in statically,
 * and exits with 1 if the window fails to load.
 */
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(zelto_player_uiPlugin)
Q_IMPORT_QML_PLUGIN(zelto_ui_galleryPlugin)

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/zelto_ui_gallery/GalleryWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
