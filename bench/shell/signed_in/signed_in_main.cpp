#include "../process_sample.h"

#include "zelto_player/core/audio_player/domain/usecases/zelto_audio_player_usecase_impl.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"
#include "zelto_player/features/firebase_auth/presentation/cubit/firebase_auth_cubit.h"
#include "zelto_player/features/yt_player/presentation/cubit/yt_player_cubit.h"
#include "zelto_player/injection_container.h"
#include "zelto_player/zelto_application.h"

#include <QApplication>
#include <QCoroTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUuid>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>

Q_IMPORT_QML_PLUGIN(ZeltoMusicPlugin)
Q_IMPORT_QML_PLUGIN(zelto_player_uiPlugin)

using namespace std::chrono_literals;

namespace {
QCoro::Task<bool> waitUntil(std::function<bool()> ready, std::chrono::milliseconds timeout) {
    for (auto waited = 0ms; !ready(); waited += 100ms) {
        if (waited >= timeout)
            co_return false;
        co_await QCoro::sleepFor(100ms);
    }
    co_return true;
}

QQuickItem* findItem(QQuickItem* scope, const QString& objectName) {
    if (scope->objectName() == objectName && scope->isVisible())
        return scope;
    for (QQuickItem* child : scope->childItems())
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    return nullptr;
}

// Opens a page through its side navigation entry, as a click would.
bool openPage(QQuickWindow* window, const QString& name) {
    QQuickItem* entry = findItem(window->contentItem(), QStringLiteral("navItem_") + name);
    if (!entry)
        return false;
    QTest::mouseClick(
        window, Qt::LeftButton, {},
        entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint());
    return true;
}

// CPU seconds per minute of this process over the next `span`.
QCoro::Task<double> cpuPerMinute(std::chrono::seconds span) {
    const ProcessSample before = ProcessSample::now();
    co_await QCoro::sleepFor(span);
    co_return (ProcessSample::now().cpuSeconds - before.cpuSeconds) * 60.0 / double(span.count());
}

// Prints the CPU per minute and the frames drawn over 20 s of one state of the window.
QCoro::Task<void> printState(QQuickWindow* window, const char* label) {
    std::atomic<int> frames = 0; // counted on the render thread
    const QMetaObject::Connection counting = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; }, Qt::DirectConnection);
    const double cpu = co_await cpuPerMinute(std::chrono::seconds(20));
    QObject::disconnect(counting);
    std::printf("%s_cpu_s_per_min=%.3f\n%s_frames=%d\n", label, cpu, label, frames.load());
    std::fflush(stdout);
}

[[noreturn]] void finish(int code, const char* failure = nullptr) {
    if (failure)
        std::fprintf(stderr, "zelto_bench_signed_in: %s\n", failure);
    std::fflush(stdout);
    // The services live as long as the process, as in the app: no teardown is measured.
    std::_Exit(code);
}

// Signs an account up and in through the state holders the views use, idles, then plays the
// first search result with the wide layout shown; prints key=value figures of this process.
QCoro::Task<void> measure(InjectionContainer& container, ZeltoApplication& application,
                          int playSeconds) {
    const Outcome<void> started = co_await application.start();
    if (!started || !application.window())
        finish(1, "the application did not start");
    application.window()->resize(1500, 950);

    QString notice;
    QObject::connect(container.snackbar(), &ZeltoSnackbar::currentChanged, container.snackbar(),
                     [&container, &notice] {
                         if (container.snackbar()->isShowing())
                             notice = container.snackbar()->message();
                     });
    const QString email =
        QStringLiteral("bench-%1@zelto.test").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString password = QStringLiteral("bench-pass-1");
    FirebaseAuthCubit* auth = container.firebaseAuthCubit();
    auth->registerUser(QStringLiteral("Bench Listener"), email, password);
    if (!co_await waitUntil([&notice] { return !notice.isEmpty(); }, 20s))
        finish(1, "signing up gave no answer");
    if (notice != QLatin1String("created account successfully. you can login"))
        finish(1, qPrintable(QStringLiteral("signing up failed: ") + notice));
    auth->login(email, password);
    if (!co_await waitUntil(
            [auth] { return auth->status() == FirebaseAuthCubit::Status::SignedInNow; }, 20s))
        finish(1, qPrintable(QStringLiteral("signing in failed: ") + notice));

    co_await QCoro::sleepFor(5s);
    std::printf("signed_in_idle_rss_kb=%lld\n", ProcessSample::now().rssKb);
    std::fflush(stdout); // each figure is on record as soon as it is taken

    // The home page with nothing playing: behind another window that has the focus, then fully
    // covered by it, then in front of the user (by then what signing in started has settled).
    if (!openPage(application.window(), QStringLiteral("home")))
        finish(1, "the home page has no navigation entry");
    {
        QWindow other;
        other.setGeometry(0, 0, 300, 200);
        other.show();
        other.requestActivate();
        if (!co_await waitUntil([&application] { return !application.window()->isActive(); }, 5s))
            finish(1, "another window could not take the focus");
        co_await printState(application.window(), "home_inactive");
        other.setGeometry(application.window()->geometry().adjusted(-10, -10, 10, 10));
        other.raise();
        co_await printState(application.window(), "home_covered");
    }
    application.window()->requestActivate();
    if (!co_await waitUntil([&application] { return application.window()->isActive(); }, 5s))
        finish(1, "the window could not take the focus");
    co_await printState(application.window(), "home_active");

    YtPlayerCubit* search = container.ytPlayerCubit();
    search->searchVideo(QStringLiteral("zelto tone"));
    if (!co_await waitUntil([search] { return search->results()->rowCount() > 0; }, 20s))
        finish(1, "the search found nothing");
    const ZeltoTrackList results = search->results()->tracks();
    ZeltoPlayerCubit* player = container.playerCubit();
    ZeltoAudioPlayerUsecaseImpl* audio = container.audioPlayer();
    // Played from the stream page, where its search result was tapped.
    if (!openPage(application.window(), QStringLiteral("stream")))
        finish(1, "the stream page has no navigation entry");
    player->play(results.constFirst());
    if (!co_await waitUntil([audio] { return audio->positionMs() > 0; }, 20s))
        finish(1, "the track did not start");

    // Frames drawn while playing: a position tick should cost one frame, not a running animation.
    std::atomic<int> frames = 0;
    QObject::connect(
        application.window(), &QQuickWindow::frameSwapped, application.window(),
        [&frames] { ++frames; }, Qt::DirectConnection);
    const ProcessSample start = ProcessSample::now();
    qint64 lastPosition = -1;
    int stalledSeconds = 0;
    qsizetype next = 1;
    for (int second = 1; second <= playSeconds; ++second) {
        co_await QCoro::sleepFor(1s);
        // A soak outlasts the track: start the next result once playback has stopped.
        stalledSeconds = audio->positionMs() == lastPosition ? stalledSeconds + 1 : 0;
        if (stalledSeconds == 3) {
            player->play(results.at(next++ % results.size()));
            stalledSeconds = 0;
        }
        lastPosition = audio->positionMs();
        // A soak's course: growth that levels off is a cache filling, steady growth a leak.
        if (second % 300 == 0)
            std::printf("playback_rss_kb_at_%ds=%lld\n", second, ProcessSample::now().rssKb);
        if (second == 60 || second == playSeconds) {
            const ProcessSample now = ProcessSample::now();
            const char* label = second == 60 ? "playback_60s" : "playback_end";
            std::printf("%s_rss_kb=%lld\n%s_cpu_s=%.3f\n%s_wall_s=%d\n%s_frames=%d\n", label,
                        now.rssKb, label, now.cpuSeconds - start.cpuSeconds, label, second, label,
                        frames.load());
            std::fflush(stdout);
        }
    }
    // The same playback on the home page, then with nothing on screen: what the views add.
    if (!openPage(application.window(), QStringLiteral("home")))
        finish(1, "the home page has no navigation entry");
    std::printf("playback_home_cpu_s_per_min=%.3f\n", co_await cpuPerMinute(20s));
    application.window()->hide();
    std::printf("playback_hidden_cpu_s_per_min=%.3f\n", co_await cpuPerMinute(20s));
    finish(0);
}
} // namespace

//   zelto_bench_signed_in [seconds of playback, default 60]
int main(int argc, char* argv[]) {
    ZeltoApplication::configureProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zeltomusic"));
    const int playSeconds = argc > 1 ? std::max(60, std::atoi(argv[1])) : 60;
    PlatformOverrides overrides;
    overrides.nullAudioOutput = true; // no sound device under xvfb: the same as mpv --ao=null
    InjectionContainer container(AppConfig::load(), overrides);
    QQmlApplicationEngine engine;
    ZeltoApplication application(container, engine);
    measure(container, application, playSeconds);
    return QApplication::exec();
}
