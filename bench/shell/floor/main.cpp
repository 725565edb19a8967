#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

// A bare Qt Quick window: what any Qt Quick program of this size pays before its own code.
int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/ZeltoBenchFloor/floor/Floor.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
