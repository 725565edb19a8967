#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QUrl>

// A bare Qt Quick window: what any Qt Quick program of this size pays before its own code.
//   zelto_bench_floor [--draw]   --draw: one rectangle on it, so the renderer compiles a shader
int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(
        QStringLiteral("drawsSomething"),
        QGuiApplication::arguments().contains(QStringLiteral("--draw")));
    engine.load(QUrl(QStringLiteral("qrc:/ZeltoBenchFloor/floor/Floor.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
