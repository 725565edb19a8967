/*
 * Gives QML one object through which it reads the app's services. install() parks the composition
 * root in a file-scope pointer, and the QML engine then calls create() for the singleton. Every
 * getter forwards to that root on each read, so the object holds no state of its own besides the
 * reference.
 */
#include "zelto_services.h"

#include "app_views.h"
#include "desktop/keyring_notice.h"
#include "injection_container.h"
#include "platform/secure_storage/session_fallback_storage.h"
#include "zelto_player/core/audio_player/domain/usecases/zelto_audio_player_usecase_impl.h"

#include <QJSEngine>

namespace {
// Set by install() and read by every later create(). It is a raw pointer, so the container must
// outlive each singleton made from it.
InjectionContainer* installedContainer = nullptr;
}

void ZeltoServices::install(InjectionContainer* container) {
    installedContainer = container;
}

ZeltoServices* ZeltoServices::create(QQmlEngine*, QJSEngine* jsEngine) {
    // Checked only in debug builds; in any build install() has to run before the first QML lookup.
    Q_ASSERT_X(installedContainer, "ZeltoServices", "install the composition root first");
    auto* services = new ZeltoServices(*installedContainer);
    // Each create() call makes a new object and hands it to the JavaScript engine's ownership, so
    // that engine, not the container, decides when it is deleted. setObjectOwnership is static, so
    // jsEngine itself goes unused.
    QJSEngine::setObjectOwnership(services, QJSEngine::JavaScriptOwnership);
    Q_UNUSED(jsEngine)
    return services;
}

ZeltoServices::ZeltoServices(InjectionContainer& container)
    : m_container(container) {}

FirebaseAuthCubit* ZeltoServices::auth() const {
    return m_container.firebaseAuthCubit();
}
ZeltoPlayerCubit* ZeltoServices::player() const {
    return m_container.playerCubit();
}
ZeltoSidePlayerCubit* ZeltoServices::sidePlayer() const {
    return m_container.sidePlayerCubit();
}
YtPlayerCubit* ZeltoServices::ytPlayer() const {
    return m_container.ytPlayerCubit();
}

YouTubeSupport* ZeltoServices::youtubeSupport() const {
    return m_container.youTubeSupport();
}
SettingsCubit* ZeltoServices::settings() const {
    return m_container.settingsCubit();
}
LibraryCubit* ZeltoServices::library() const {
    return m_container.libraryCubit();
}
LibraryBrowser* ZeltoServices::libraryBrowser() const {
    return m_container.libraryBrowser();
}

PlaylistShelf* ZeltoServices::playlists() const {
    return m_container.playlistShelf();
}

ListeningShelves* ZeltoServices::listening() const {
    return m_container.listeningShelves();
}
ZeltoAudioPlayerUsecase* ZeltoServices::audio() const {
    return m_container.audioPlayer();
}
ZeltoPlaylistImpl* ZeltoServices::playlist() const {
    return m_container.playlist();
}
GDriveListing* ZeltoServices::drive() const {
    return m_container.driveListing();
}

UploadCenter* ZeltoServices::uploads() const {
    return m_container.uploadCenter();
}

LaunchOpener* ZeltoServices::opener() const {
    return m_container.launchOpener();
}

MotionPreference* ZeltoServices::motion() const {
    return m_container.motion();
}
NetworkInfo* ZeltoServices::network() const {
    return m_container.networkInfo();
}
CenterNotificationTrigger* ZeltoServices::centerNotifications() const {
    return m_container.centerNotificationTrigger();
}
ZeltoSnackbar* ZeltoServices::snackbar() const {
    return m_container.snackbar();
}

QString ZeltoServices::keyringNotice() const {
    // Worked out again from the storage's keyring check on every read, even though the property is
    // declared constant.
    return ::keyringNotice(m_container.secureStorage().keyringCheck());
}
QUrl ZeltoServices::accountPage(bool signedIn) const {
    return AppViews::accountPage(signedIn);
}
