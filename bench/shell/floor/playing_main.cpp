#include "../process_sample.h"

#include "common/heap_footprint.h"
#include "platform/audio_engine/mpv_audio_engine.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTimer>
#include <QUrl>

#include <cstdio>

// The ticking floor with the app's audio engine playing a file: the least any Qt Quick player on
// libmpv pays, before views or services of its own.
//   zelto_bench_floor_playing FILE
// 60 s after playback starts it prints "<resident kB> <CPU seconds of those 60 s>" and ends.
int main(int argc, char* argv[]) {
    configureHeap();
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: zelto_bench_floor_playing FILE\n");
        return 2;
    }
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/ZeltoBenchFloor/floor/TickingFloor.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;

    MpvAudioEngine player(MpvAudioEngine::Options{.nullAudioOutput = true});
    if (const Outcome<void> started = player.play({QUrl::fromLocalFile(arguments.at(1)), {}});
        !started) {
        std::fprintf(stderr, "zelto_bench_floor_playing: the file could not be played\n");
        return 1;
    }
    // Measured from the first position, as the app's figure is.
    QObject::connect(&player, &AudioEngine::positionChanged, &app, &reportNextMinuteAndQuit,
                     Qt::SingleShotConnection);
    QTimer::singleShot(20000, &app, [&player] {
        if (player.state() == AudioEngineState::stopped) {
            std::fprintf(stderr, "zelto_bench_floor_playing: playback did not start\n");
            QCoreApplication::exit(1);
        }
    });
    return QGuiApplication::exec();
}
