/*
 * Registers existing C++ classes as QML types without changing them. Each struct is an empty
 * gadget that only carries Qt's registration macros. QML_FOREIGN points at the real class, and
 * QML_NAMED_ELEMENT gives its name in QML. QML_UNCREATABLE lets QML declare and compare values of
 * the type but rejects any attempt to instantiate it. No struct here is ever instantiated or
 * referenced by C++ code.
 */
#pragma once

#include "zelto_player/core/audio_player/domain/usecases/zelto_audio_player_usecase.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_side_player_cubit.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist_impl.h"
#include "zelto_player/core/network/network_info.h"
#include "zelto_player/core/notifications/center_notification_trigger.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"
#include "zelto_player/desktop/launch_opener.h"
#include "zelto_player/desktop/motion/motion_preference.h"
#include "zelto_player/features/cloud/presentation/g_drive_listing.h"
#include "zelto_player/features/firebase_auth/presentation/cubit/firebase_auth_cubit.h"
#include "zelto_player/features/library/presentation/cubit/library_cubit.h"
#include "zelto_player/features/library/presentation/library_browser.h"
#include "zelto_player/features/library/presentation/listening_shelves.h"
#include "zelto_player/features/library/presentation/playlist_shelf.h"
#include "zelto_player/features/library/presentation/upload_center.h"
#include "zelto_player/features/settings/presentation/cubit/settings_cubit.h"
#include "zelto_player/features/yt_player/presentation/cubit/yt_player_cubit.h"
#include "zelto_player/features/yt_player/presentation/youtube_support.h"

#include <QtQml/qqml.h>

// The state holders and services of the libraries below, as QML types of this module: pages
// name them in typed properties and compare their `status` enums. The composition root makes
// every one of them; QML reaches them through `Zelto` and never makes one.

struct ForeignZeltoPlayerCubit {
    // Qt's registration tools read the QML_ macros only inside a class that has Q_GADGET or
    // Q_OBJECT, so every struct needs this line even though it has no properties or methods.
    Q_GADGET
    QML_FOREIGN(ZeltoPlayerCubit)
    QML_NAMED_ELEMENT(ZeltoPlayerCubit)
    QML_UNCREATABLE("Reached through Zelto.player.")
};

// Every struct follows one pattern: a Foreign prefix on the struct name, and a QML name equal to
// the C++ class name. A new type takes a copy of this block with both names changed.
struct ForeignZeltoSidePlayerCubit {
    // Q_GADGET is used rather than Q_OBJECT because the wrapper needs no signals and no QObject
    // base.
    Q_GADGET
    QML_FOREIGN(ZeltoSidePlayerCubit)
    QML_NAMED_ELEMENT(ZeltoSidePlayerCubit)
    QML_UNCREATABLE("Reached through Zelto.sidePlayer.")
};

// This registers the interface name, while the container's audioPlayer getter returns a
// ZeltoAudioPlayerUsecaseImpl pointer. QML pages therefore type this property as
// ZeltoAudioPlayerUsecase.
struct ForeignZeltoAudioPlayerUsecase {
    Q_GADGET
    QML_FOREIGN(ZeltoAudioPlayerUsecase)
    QML_NAMED_ELEMENT(ZeltoAudioPlayerUsecase)
    QML_UNCREATABLE("Reached through Zelto.audio.")
};

// Unlike the audio player, this one is registered under its Impl class name.
struct ForeignZeltoPlaylistImpl {
    Q_GADGET
    QML_FOREIGN(ZeltoPlaylistImpl)
    QML_NAMED_ELEMENT(ZeltoPlaylistImpl)
    QML_UNCREATABLE("Reached through Zelto.playlist.")
};

// The string in QML_UNCREATABLE becomes the error text when a page writes a declaration such as
// YtPlayerCubit {}.
struct ForeignYtPlayerCubit {
    Q_GADGET
    QML_FOREIGN(YtPlayerCubit)
    QML_NAMED_ELEMENT(YtPlayerCubit)
    QML_UNCREATABLE("Reached through Zelto.ytPlayer.")
};

struct ForeignFirebaseAuthCubit {
    Q_GADGET
    QML_FOREIGN(FirebaseAuthCubit)
    QML_NAMED_ELEMENT(FirebaseAuthCubit)
    QML_UNCREATABLE("Reached through Zelto.auth.")
};

struct ForeignSettingsCubit {
    Q_GADGET
    QML_FOREIGN(SettingsCubit)
    QML_NAMED_ELEMENT(SettingsCubit)
    QML_UNCREATABLE("Reached through Zelto.settings.")
};

struct ForeignLibraryCubit {
    Q_GADGET
    QML_FOREIGN(LibraryCubit)
    QML_NAMED_ELEMENT(LibraryCubit)
    QML_UNCREATABLE("Reached through Zelto.library.")
};

// Enums declared on LibraryBrowser become reachable in QML as LibraryBrowser.Value only through
// this registration.
struct ForeignLibraryBrowser {
    Q_GADGET
    QML_FOREIGN(LibraryBrowser)
    QML_NAMED_ELEMENT(LibraryBrowser)
    QML_UNCREATABLE("Reached through Zelto.libraryBrowser.")
};

struct ForeignPlaylistShelf {
    Q_GADGET
    QML_FOREIGN(PlaylistShelf)
    QML_NAMED_ELEMENT(PlaylistShelf)
    QML_UNCREATABLE("Reached through Zelto.playlists.")
};

struct ForeignListeningShelves {
    Q_GADGET
    QML_FOREIGN(ListeningShelves)
    QML_NAMED_ELEMENT(ListeningShelves)
    QML_UNCREATABLE("Reached through Zelto.listening.")
};

struct ForeignGDriveListing {
    Q_GADGET
    QML_FOREIGN(GDriveListing)
    QML_NAMED_ELEMENT(GDriveListing)
    QML_UNCREATABLE("Reached through Zelto.drive.")
};

struct ForeignMotionPreference {
    Q_GADGET
    QML_FOREIGN(MotionPreference)
    QML_NAMED_ELEMENT(MotionPreference)
    QML_UNCREATABLE("Reached through Zelto.motion.")
};

// The container leaves uploadCenter null when there is no library database, so a page typed
// against this name can receive null.
struct ForeignUploadCenter {
    Q_GADGET
    QML_FOREIGN(UploadCenter)
    QML_NAMED_ELEMENT(UploadCenter)
    QML_UNCREATABLE("Reached through Zelto.uploads.")
};

struct ForeignLaunchOpener {
    Q_GADGET
    QML_FOREIGN(LaunchOpener)
    QML_NAMED_ELEMENT(LaunchOpener)
    QML_UNCREATABLE("Reached through Zelto.opener.")
};

// NetworkInfo is handed out as a raw pointer owned outside QML, so marking it uncreatable keeps
// QML to reading that one instance.
struct ForeignNetworkInfo {
    Q_GADGET
    QML_FOREIGN(NetworkInfo)
    QML_NAMED_ELEMENT(NetworkInfo)
    QML_UNCREATABLE("Reached through Zelto.network.")
};

struct ForeignCenterNotificationTrigger {
    Q_GADGET
    QML_FOREIGN(CenterNotificationTrigger)
    QML_NAMED_ELEMENT(CenterNotificationTrigger)
    QML_UNCREATABLE("Reached through Zelto.centerNotifications.")
};

struct ForeignZeltoSnackbar {
    Q_GADGET
    QML_FOREIGN(ZeltoSnackbar)
    QML_NAMED_ELEMENT(ZeltoSnackbar)
    QML_UNCREATABLE("Reached through Zelto.snackbar.")
};

// The last registration. A class with no struct here is still reachable as a plain QObject through
// Zelto, but pages cannot name it in typed properties or compare its enums.
struct ForeignYouTubeSupport {
    Q_GADGET
    QML_FOREIGN(YouTubeSupport)
    QML_NAMED_ELEMENT(YouTubeSupport)
    QML_UNCREATABLE("Reached through Zelto.youtubeSupport.")
};
