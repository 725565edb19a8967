#include "../process_sample.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QTimer>
#include <QUrl>

// A bare Qt Quick window: what any Qt Quick program of this size pays before its own code.
//   zelto_bench_floor [--draw | --tick]
//   --draw: one rectangle on it, so the renderer compiles a shader
//   --tick: 1500x950 with a label that changes once a second, as a position tick does; after 5 s
//           it prints "<resident kB> <CPU seconds>" of the next 60 and ends
int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    const bool ticks = arguments.contains(QStringLiteral("--tick"));
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("drawsSomething"),
                                             arguments.contains(QStringLiteral("--draw")));
    // The ticking window is a file of its own: the bare floor must not load text types.
    engine.load(QUrl(ticks ? QStringLiteral("qrc:/ZeltoBenchFloor/floor/TickingFloor.qml")
                           : QStringLiteral("qrc:/ZeltoBenchFloor/floor/Floor.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    if (ticks)
        QTimer::singleShot(5000, &app, &reportNextMinuteAndQuit);
    return QGuiApplication::exec();
}
