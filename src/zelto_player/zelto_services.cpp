#include "zelto_services.h"

#include "app_views.h"
#include "injection_container.h"
#include "zelto_player/core/audio_player/domain/usecases/zelto_audio_player_usecase_impl.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_side_player_cubit.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist_impl.h"
#include "zelto_player/core/cubit/page_cubit.h"
#include "zelto_player/core/network/network_info.h"
#include "zelto_player/core/notifications/center_notification_trigger.h"
#include "zelto_player/core/widgets/zelto_snackbar.h"
#include "zelto_player/features/cloud/presentation/g_drive_listing.h"
#include "zelto_player/features/firebase_auth/presentation/cubit/firebase_auth_cubit.h"
#include "zelto_player/features/library/presentation/cubit/library_cubit.h"
#include "zelto_player/features/settings/presentation/cubit/settings_cubit.h"
#include "zelto_player/features/yt_player/presentation/cubit/yt_player_cubit.h"

#include <QJSEngine>

namespace {
InjectionContainer* installedContainer = nullptr;
}

void ZeltoServices::install(InjectionContainer* container) {
    installedContainer = container;
}

ZeltoServices* ZeltoServices::create(QQmlEngine*, QJSEngine* jsEngine) {
    Q_ASSERT_X(installedContainer, "ZeltoServices", "install the composition root first");
    auto* services = new ZeltoServices(*installedContainer);
    QJSEngine::setObjectOwnership(services, QJSEngine::JavaScriptOwnership);
    Q_UNUSED(jsEngine)
    return services;
}

ZeltoServices::ZeltoServices(InjectionContainer& container)
    : m_container(container) {}

QObject* ZeltoServices::auth() const {
    return m_container.firebaseAuthCubit();
}
QObject* ZeltoServices::player() const {
    return m_container.playerCubit();
}
QObject* ZeltoServices::sidePlayer() const {
    return m_container.sidePlayerCubit();
}
QObject* ZeltoServices::ytPlayer() const {
    return m_container.ytPlayerCubit();
}
QObject* ZeltoServices::settings() const {
    return m_container.settingsCubit();
}
QObject* ZeltoServices::library() const {
    return m_container.libraryCubit();
}
QObject* ZeltoServices::pages() const {
    return m_container.pageCubit();
}
QObject* ZeltoServices::audio() const {
    return m_container.audioPlayer();
}
QObject* ZeltoServices::playlist() const {
    return m_container.playlist();
}
QObject* ZeltoServices::drive() const {
    return m_container.driveListing();
}
QObject* ZeltoServices::network() const {
    return m_container.networkInfo();
}
QObject* ZeltoServices::centerNotifications() const {
    return m_container.centerNotificationTrigger();
}
QObject* ZeltoServices::snackbar() const {
    return m_container.snackbar();
}
QUrl ZeltoServices::accountPage(bool signedIn) const {
    return AppViews::accountPage(signedIn);
}
