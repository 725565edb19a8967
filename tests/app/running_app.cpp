/*
 * Starts the whole app for one test and keeps it for the test's life. The window settings and the
 * music folder go to temporary folders unless the caller set them. The constructor records
 * notices, runs the start-up task and sizes the window before it makes the driver. Wherever that
 * stops, it leaves the reason in m_problem.
 */
#include "running_app.h"

#include "support/qcoro_test.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"
#include "zelto_player/zelto_application.h"

#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr int kWait = 20000;

// Where windows of this test process keep their placement: never the user's own.
PlatformOverrides withTestWindowSettings(PlatformOverrides overrides) {
    // Made once per process and shared by every RunningApp, so a placement saved in one start is
    // read by the next. A path the caller already set is kept.
    static const QTemporaryDir folder;
    if (overrides.windowSettingsFile.isEmpty())
        overrides.windowSettingsFile = folder.filePath(QStringLiteral("window.conf"));
    return overrides;
}

// The desktop's music folder of this test process, where downloads go: never the user's own.
PlatformOverrides withTestMusicFolder(PlatformOverrides overrides) {
    static const QTemporaryDir folder;
    if (overrides.musicDirectory.isEmpty())
        overrides.musicDirectory = folder.filePath(QStringLiteral("Music"));
    return overrides;
}
} // namespace

RunningApp::RunningApp(AppConfig config, PlatformOverrides overrides)
    : m_container(std::make_unique<InjectionContainer>(
          std::move(config), withTestMusicFolder(withTestWindowSettings(std::move(overrides)))))
    , m_engine(std::make_unique<QQmlApplicationEngine>())
    , m_app(std::make_unique<ZeltoApplication>(*m_container, *m_engine)) {
    // Connected before start(), so notices raised during start-up are recorded too.
    connect(m_container->snackbar(), &ZeltoSnackbar::currentChanged, this, [this] {
        if (m_container->snackbar()->isShowing())
            m_notices << m_container->snackbar()->message();
    });
    const Outcome<void> started = awaitTask(m_app->start(), 30000);
    QQuickWindow* window = m_app->window();
    if (!started || !window) {
        m_problem = started ? QStringLiteral("no window") : QString::fromUtf8(errorText(started));
        return;
    }
    if (!QTest::qWaitForWindowExposed(window)) {
        m_problem = QStringLiteral("the window was not exposed");
        return;
    }
    window->resize(1500, 950);
    if (!QTest::qWaitFor([window] { return window->width() == 1500; }))
        m_problem = QStringLiteral("the window did not take the test size");
    QTest::qWait(300); // let the new size reach the frame
    m_ui = std::make_unique<AppDriver>(window);
}

// release() gives up ownership without deleting, so the container, engine and application live on
// after this object.
RunningApp::~RunningApp() {
    if (m_app->window())
        m_app->window()->close();
    (void)m_container.release();
    (void)m_engine.release();
    (void)m_app.release();
}

QQuickItem* RunningApp::shown(const QString& objectName, QObject* scope) const {
    QQuickItem* item = nullptr;
    // The lambda stores each poll's result in item, so the item found by the last poll is
    // returned. After 20 seconds a screenshot named app-missing- plus the name is saved, and its
    // path goes into the warning.
    if (!QTest::qWaitFor([&] { return (item = m_ui->find(objectName, scope)) != nullptr; }, kWait))
        qWarning("not shown: %s (see %s)", qPrintable(objectName),
                 qPrintable(m_ui->screenshot(QStringLiteral("app-missing-") + objectName)));
    return item;
}

QString RunningApp::desktopBarTitle() const {
    QQuickItem* bar = m_ui->find(QStringLiteral("desktopPlayerBar"));
    if (bar && bar->property("loading").toBool())
        return {};
    QQuickItem* title = bar ? m_ui->find(QStringLiteral("titleLabel"), bar) : nullptr;
    return title ? title->property("text").toString() : QString();
}
