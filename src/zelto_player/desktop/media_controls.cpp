/*
 * Connects desktop integrations to the app's container. publishMediaControls builds the
 * session-bus media service from the player cubit, playlist and audio player, with callbacks to
 * raise or quit the window, resolve covers and open addresses; it returns null when publishing
 * fails. notifyTracks, when config enables it, creates a notifier driven by the audio player's
 * nowPlaying signal. Both functions use the same cover cache folder.
 */
#include "media_controls.h"

#include "common/logging.h"
#include "zelto_player/core/audio_player/domain/usecases/zelto_audio_player_usecase_impl.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist_impl.h"
#include "zelto_player/desktop/launch_opener.h"
#include "zelto_player/desktop/mpris/mpris_cover_files.h"
#include "zelto_player/desktop/mpris/mpris_service.h"
#include "zelto_player/desktop/notifications/track_notifier.h"
#include "zelto_player/desktop/window_actions.h"
#include "zelto_player/features/library/data/cover_art.h"
#include "zelto_player/injection_container.h"

#include <QPointer>
#include <QStandardPaths>
#include <QWindow>

namespace {
// Both publishMediaControls and notifyTracks use this folder under the app's cache location.
QString coverDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/media-controls-covers");
}

// Reads the cover at the library location that an "image:" address names, requested at 512 by 512.
std::optional<QImage> libraryCover(const QUrl& address) {
    return coverArtFor(locationOfCoverAddress(address.toString(QUrl::FullyEncoded)),
                       QSize(512, 512));
}
} // namespace

std::unique_ptr<MprisService> publishMediaControls(InjectionContainer& container, QWindow* window) {
    // QPointer becomes null once the window is destroyed. The raise and quit callbacks can run
    // later from the bus, so they see a null window instead of a dangling one.
    const QPointer<QWindow> shown(window);
    const QString defaultArt = container.config().defaultAlbumArtUrl;
    MprisService::Desktop desktop{
        .raise =
            [shown] {
                if (shown)
                    bringToFront(*shown);
            },
        .quit = [shown] { closeAndQuit(shown); },
        .coverDirectory = coverDirectory(),
        .localImages = &libraryCover,
        .coverAddress =
            [defaultArt](const QString& path) {
                // The 1 by 1 read only tests whether the file has a cover. If it has none, the
                // default album art address from config is announced.
                return coverArtFor(path, QSize(1, 1)) ? coverAddressFor(path) : defaultArt;
            },
    };
    // Claims only addresses that contain a YouTube video. Returning false lets the caller handle
    // the address another way; the adaptor then tries it as a local file.
    desktop.openAddress = [opener = container.launchOpener()](const QString& address) {
        if (LaunchOpener::youTubeAddresses({address}).isEmpty())
            return false;
        opener->open({address});
        return true;
    };
    auto service = std::make_unique<MprisService>(
        QDBusConnection::sessionBus(),
        MprisPlayerAdaptor::Parts{*container.playerCubit(), *container.playlist(),
                                  *container.audioPlayer()},
        std::move(desktop));
    // A failed publish is logged at info level and returns null. The app keeps running without
    // media controls.
    if (const Outcome<void> published = service->publish(); !published) {
        qCInfo(lcShell).noquote() << "No media controls:" << published.error().message;
        return nullptr;
    }
    return service;
}

std::unique_ptr<TrackNotifier> notifyTracks(InjectionContainer& container, QWindow* window) {
    // When config turns notifications off, no notifier is created at all.
    if (!container.config().trackNotifications)
        return nullptr;
    const QPointer<QWindow> shown(window);
    ZeltoPlayerCubit* player = container.playerCubit();
    auto covers = std::make_shared<MprisCoverFiles>(coverDirectory(), &libraryCover);
    auto notifier = std::make_unique<TrackNotifier>(
        QDBusConnection::sessionBus(),
        TrackNotifier::Hooks{[shown] { return shown && shown->isActive() && shown->isExposed(); },
                             [player] { player->playNext(); },
                             [covers](const QString& albumArtUrl) {
                                 const QString address = covers->artUrl(albumArtUrl);
                                 // A notification server opens files, not network addresses.
                                 return address.startsWith(QLatin1String("file:")) ? address
                                                                                   : QString();
                             }});
    // Each new track reaches the notifier through nowPlaying. Because the notifier is the
    // receiver, the connection ends when it is destroyed.
    QObject::connect(container.audioPlayer(), &ZeltoAudioPlayerUsecase::nowPlaying, notifier.get(),
                     &TrackNotifier::trackChanged);
    return notifier;
}
