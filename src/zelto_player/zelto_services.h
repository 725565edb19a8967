#pragma once

#include "zelto_player/qml_types.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class InjectionContainer;
class QJSEngine;
class QQmlEngine;

// What the screens may reach: the state holders and the streams the layout follows, taken from
// the composition root. Exposed to QML as the singleton `Zelto`.
class ZeltoServices : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Zelto)
    QML_SINGLETON
    Q_PROPERTY(FirebaseAuthCubit* auth READ auth CONSTANT)
    Q_PROPERTY(ZeltoPlayerCubit* player READ player CONSTANT)
    Q_PROPERTY(ZeltoSidePlayerCubit* sidePlayer READ sidePlayer CONSTANT)
    Q_PROPERTY(YtPlayerCubit* ytPlayer READ ytPlayer CONSTANT)
    Q_PROPERTY(YouTubeSupport* youtubeSupport READ youtubeSupport CONSTANT)
    Q_PROPERTY(SettingsCubit* settings READ settings CONSTANT)
    Q_PROPERTY(LibraryCubit* library READ library CONSTANT)
    Q_PROPERTY(LibraryBrowser* libraryBrowser READ libraryBrowser CONSTANT)
    Q_PROPERTY(PlaylistShelf* playlists READ playlists CONSTANT)
    Q_PROPERTY(ListeningShelves* listening READ listening CONSTANT)
    Q_PROPERTY(ZeltoAudioPlayerUsecase* audio READ audio CONSTANT)
    Q_PROPERTY(ZeltoPlaylistImpl* playlist READ playlist CONSTANT)
    Q_PROPERTY(GDriveListing* drive READ drive CONSTANT)
    // None without a library database.
    Q_PROPERTY(UploadCenter* uploads READ uploads CONSTANT)
    // Music files and YouTube addresses handed to the app (a drop on the window).
    Q_PROPERTY(LaunchOpener* opener READ opener CONSTANT)
    Q_PROPERTY(MotionPreference* motion READ motion CONSTANT)
    Q_PROPERTY(NetworkInfo* network READ network CONSTANT)
    Q_PROPERTY(CenterNotificationTrigger* centerNotifications READ centerNotifications CONSTANT)
    Q_PROPERTY(ZeltoSnackbar* snackbar READ snackbar CONSTANT)
    // Why secrets last only for this run (no usable keyring); empty when the keyring is fine.
    // Settled before the window loads.
    Q_PROPERTY(QString keyringNotice READ keyringNotice CONSTANT)

public:
    // The container must be installed before the first QML engine asks for the singleton.
    static void install(InjectionContainer* container);
    static ZeltoServices* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    FirebaseAuthCubit* auth() const;
    ZeltoPlayerCubit* player() const;
    ZeltoSidePlayerCubit* sidePlayer() const;
    YtPlayerCubit* ytPlayer() const;
    YouTubeSupport* youtubeSupport() const;
    SettingsCubit* settings() const;
    LibraryCubit* library() const;
    LibraryBrowser* libraryBrowser() const;
    PlaylistShelf* playlists() const;
    ListeningShelves* listening() const;
    ZeltoAudioPlayerUsecase* audio() const;
    ZeltoPlaylistImpl* playlist() const;
    GDriveListing* drive() const;
    UploadCenter* uploads() const;
    LaunchOpener* opener() const;
    MotionPreference* motion() const;
    NetworkInfo* network() const;
    CenterNotificationTrigger* centerNotifications() const;
    ZeltoSnackbar* snackbar() const;
    QString keyringNotice() const;

    // The page behind the account gate.
    Q_INVOKABLE QUrl accountPage(bool signedIn) const;

private:
    explicit ZeltoServices(InjectionContainer& container);

    InjectionContainer& m_container;
};
