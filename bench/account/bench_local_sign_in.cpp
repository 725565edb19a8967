// Local sign-in from the tap on "submit" to the signed-in layout on screen, with the app's own
// password-hash cost (target 100-300 ms: a cheaper hash would be too weak, a dearer one slow).
// Run from a release build, on an X display with a keyring (one command):
//   dbus-run-session -- bash -c 'eval "$(printf x | gnome-keyring-daemon --unlock
//       --components=secrets)"; xvfb-run -a build/release/bench/account/bench_local_sign_in'
#include "../../tests/app/running_app.h"
#include "../local_app_setup.h"
#include "platform/local_accounts/scrypt_parameters.h"
#include "support/qcoro_test.h"
#include "zelto_player/features/firebase_auth/domain/usecases/zelto_firebase_auth.h"
#include "zelto_player/features/firebase_auth/presentation/cubit/firebase_auth_cubit.h"
#include "zelto_player/zelto_application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(ZeltoMusicPlugin)
Q_IMPORT_QML_PLUGIN(zelto_player_uiPlugin)

namespace {
constexpr int kRuns = 9;
const QString kEmail = QStringLiteral("bench@example.test");
const QString kPassword = QStringLiteral("bench-password");

// Tap to layout, once; the account is signed out again afterwards.
std::optional<double> timedSignIn(RunningApp& app) {
    AppDriver& ui = app.ui();
    QQuickItem* panel = app.shown(QStringLiteral("loginPanel"));
    if (!panel)
        return std::nullopt;
    app.shown(QStringLiteral("field:email"), panel)->setProperty("text", kEmail);
    app.shown(QStringLiteral("field:password"), panel)->setProperty("text", kPassword);
    QQuickItem* submit = app.shown(QStringLiteral("loginSubmit"), panel);
    QElapsedTimer timer;
    timer.start();
    ui.click(submit);
    if (!QTest::qWaitFor([&] { return ui.isShown(QStringLiteral("landingPage")); }, 10000))
        return std::nullopt;
    const double ms = timer.nsecsElapsed() / 1e6;
    app.container().firebaseAuthCubit()->logOut();
    if (!QTest::qWaitFor([&] { return ui.isShown(QStringLiteral("loginPanel")); }, 10000))
        return std::nullopt;
    return ms;
}
} // namespace

int main(int argc, char* argv[]) {
    ZeltoApplication::configureProcess();
    QApplication application(argc, argv);
    QTemporaryDir dir;
    const AppConfig config = localBenchConfig();
    const PlatformOverrides overrides = localBenchOverrides(dir);
    RunningApp app(config, overrides);
    if (!app.problem().isEmpty()) {
        std::fprintf(stderr, "the app did not start: %s\n", qPrintable(app.problem()));
        return 1;
    }
    ZeltoFirebaseAuth& accounts = app.container().firebaseAuth();
    if (!awaitTask(accounts.signup(kEmail, kPassword, QStringLiteral("Bench"))) ||
        !awaitTask(accounts.logOut())) {
        std::fprintf(stderr, "the bench account could not be made\n");
        return 1;
    }

    QList<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const auto ms = timedSignIn(app);
        if (!ms) {
            std::fprintf(stderr, "sign-in run %d did not reach the signed-in layout\n", run);
            return 1;
        }
        times << *ms;
    }
    std::ranges::sort(times);
    const ScryptParameters cost = defaultScryptParameters();
    std::printf("local sign-in, tap to signed-in layout (scrypt n=%llu r=%u p=%u), %d runs:\n"
                "  median %.0f ms, min %.0f ms, max %.0f ms (target 100-300 ms)\n",
                static_cast<unsigned long long>(cost.n), cost.r, cost.p, kRuns,
                times[times.size() / 2], times.first(), times.last());
    return 0;
}
