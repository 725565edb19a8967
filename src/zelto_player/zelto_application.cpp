#include "zelto_application.h"

#include "zelto_player/features/library/presentation/cover_image_provider.h"

#include "app_views.h"
#include "common/heap_footprint.h"
#include "common/logging.h"
#include "desktop/launch_opener.h"
#include "desktop/media_controls.h"
#include "desktop/window_actions.h"
#include "desktop/window_placement.h"
#include "desktop/zelto_tray.h"
#include "firebase_options.h"
#include "injection_container.h"
#include "platform/secure_storage/session_fallback_storage.h"
#include "zelto_player/core/audio_player/domain/usecases/zelto_audio_player_usecase_impl.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/desktop/graphics/scene_graph_backend.h"
#include "zelto_player/desktop/mpris/mpris_service.h"
#include "zelto_player/desktop/notifications/track_notifier.h"
#include "zelto_player/features/firebase_auth/domain/usecases/zelto_firebase_auth.h"
#include "zelto_player/features/firebase_auth/presentation/cubit/firebase_auth_cubit.h"
#include "zelto_player/features/notification/domain/firebase_notification_impl.h"
#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase.h"
#include "zelto_services.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>

ZeltoApplication::ZeltoApplication(InjectionContainer& container, QQmlApplicationEngine& engine,
                                   QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_engine(engine) {}

ZeltoApplication::~ZeltoApplication() = default;

void ZeltoApplication::configureProcess() {
    configureHeap();
    // A value the user set in the environment wins.
    const auto setDefault = [](const char* name, const QByteArray& value) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, value);
    };
    // Room for about a hundred icons at twice their drawn size; larger pictures get textures of
    // their own anyway.
    setDefault("QSG_ATLAS_WIDTH", "512");
    setDefault("QSG_ATLAS_HEIGHT", "512");
    // The views are flat and draw in paint order the same with or without a depth buffer; without
    // one, no buffer is cleared on each frame: a fifth of a frame under a software rasteriser.
    setDefault("QSG_NO_DEPTH_BUFFER", "1");
}

QCoro::Task<Outcome<void>> ZeltoApplication::start() {
    // Before the first window.
    chooseSceneGraphBackend();
    ZeltoServices::install(&m_container);
    // Qt 6.4 finds the statically linked QML modules only under this import path.
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    m_engine.addImageProvider(QStringLiteral("cover"), new CoverImageProvider);
    // The engine compiles views on a thread of its own: start on the root while the account is
    // read, and on the gate's page while the window sets up its graphics.
    const QQmlComponent rootAhead(&m_engine, AppViews::root(), QQmlComponent::Asynchronous);

    // Everything kept in the secure storage waits for it: without a usable keyring this run keeps
    // its secrets in memory, and the window says so.
    co_await m_container.secureStorage().open();
    // The settings record exists before any page can need it (a download reads its folder);
    // it is made while the account opens.
    QCoro::Task<Outcome<void>> settingsReady = m_container.settingsUsecase().init();
    const Outcome<void> account = co_await m_container.firebaseAuth().initialize();
    if (const Outcome<void> settings = co_await std::move(settingsReady); !settings)
        qCWarning(lcSettings).noquote()
            << "The settings could not be created:" << settings.error().message;
    if (!account)
        co_return platformError(QStringLiteral("The account could not be opened: ") +
                                account.error().message);

    const bool nativeFirebase = DefaultFirebaseOptions::isSupportedDevice();
    FirebaseNotificationImpl permissions(m_container.messagingClient(), nativeFirebase);
    const Outcome<void> push = co_await permissions.initialize();
    if (!push)
        co_return platformError(QStringLiteral("Push messages could not be set up: ") +
                                push.error().message);
    m_foregroundNotifications =
        std::make_unique<FirebaseNotificationImpl>(m_container.messagingClient(), nativeFirebase);
    m_foregroundNotifications->handleForegroundNotification();

    const QQmlComponent gatePageAhead(
        &m_engine, AppViews::accountPage(m_container.firebaseAuthCubit()->signedIn()),
        QQmlComponent::Asynchronous);
    m_engine.load(AppViews::root());
    m_window = m_engine.rootObjects().isEmpty()
                   ? nullptr
                   : qobject_cast<QQuickWindow*>(m_engine.rootObjects().constFirst());
    if (!m_window)
        co_return platformError(QStringLiteral("The main window could not be loaded."));
    // Shown here, where it stood last time, rather than at its fixed size by the view.
    m_placement = std::make_unique<WindowPlacement>(m_container.windowSettingsFile());
    m_placement->show(*m_window);

    // Asking the session bus for a tray and a name takes tens of milliseconds; the window's first
    // frame goes first.
    connect(m_window, &QQuickWindow::frameSwapped, this, &ZeltoApplication::setUpDesktop,
            Qt::SingleShotConnection);
    qCInfo(lcShell) << "started";
    co_return Outcome<void>();
}

void ZeltoApplication::openLaunch(const QStringList& files) {
    m_container.launchOpener()->open(files);
    if (m_window)
        bringToFront(*m_window);
}

void ZeltoApplication::setUpDesktop() {
    ZeltoPlayerCubit* player = m_container.playerCubit();
    FirebaseAuthCubit* auth = m_container.firebaseAuthCubit();
    m_tray = std::make_unique<ZeltoTray>(
        TrayActions{[player] { player->pauseOrResume(); }, [player] { player->playNext(); },
                    [player] { player->playPrevious(); }, [auth] { auth->logOut(); }});
    ZeltoTray* tray = m_tray.get();
    tray->setSignedIn(auth->signedIn());
    connect(auth, &FirebaseAuthCubit::stateChanged, tray,
            [tray, auth] { tray->setSignedIn(auth->signedIn()); });
    if (tray->setUp(m_window)) {
        m_container.audioPlayer()->setTrayTooltipSink(
            [tray](const QString& title) { tray->setToolTip(title); });
    }
    m_mediaControls = publishMediaControls(m_container, m_window);
    m_trackNotifier = notifyTracks(m_container, m_window);
}
