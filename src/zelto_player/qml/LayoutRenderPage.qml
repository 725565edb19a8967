import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import zelto_player_ui
import ZeltoMusic

// The one screen under the root: the sign-in gate, the signed-in layout with its five pages,
// the player bars, the side player, the playlist drawer, the connection banner and the Up key.
FocusScope {
    id: root

    // Survives signing out and in again: it lives here, not in the signed-in layout.
    property int selectedIndex: 0
    readonly property var player: Zelto.player
    readonly property bool hasPlayerBars: player.stateName === "ZeltoPlayerPlayingState"
                                          || player.stateName === "ZeltoPlayerPausedState"

    function openDrawer() { drawer.open() }

    Component.onCompleted: {
        Zelto.auth.call()
        Zelto.network.listen()
    }

    // The press and every auto-repeat of the Up arrow raise the centre notice.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Up)
            Zelto.centerNotifications.trigger()
    }

    Loader {
        id: gate
        objectName: "accountGate"
        anchors.fill: parent
        sourceComponent: Zelto.auth.signedIn ? landingPage : loginPage
    }

    Component {
        id: loginPage
        LoginPage {}
    }

    Component {
        id: landingPage
        ZeltoResponsiveLayoutV2 {
            id: frame
            objectName: "landingPage"

            sideNavigation: ZeltoSideNavBar {
                selectedIndex: root.selectedIndex
                title: "zurovivavu."
                userName: Zelto.auth.userFullName
                moreControl: sideNavMore
                onSelected: name => root.selectedIndex = ZeltoPageTable.pages.findIndex(p => p.name === name)
            }
            bottomNavigation: ZeltoBottomNavBar {
                selectedIndex: root.selectedIndex
                onSelected: index => root.selectedIndex = index
            }
            content: StackLayout {
                objectName: "pages"
                currentIndex: root.selectedIndex
                HomePage { onOpenDrawer: root.openDrawer() }
                LibraryPage {}
                CloudPage {}
                YTPlayerPage {}
                SettingsPage {}
            }
            desktopPlayerBar: Item {
                implicitHeight: root.hasPlayerBars ? desktopBar.implicitHeight : 0
                ZeltoBottomPlayerControllerDesktop {
                    id: desktopBar
                    objectName: "desktopPlayerBar"
                    anchors.fill: parent
                    visible: root.hasPlayerBars
                    readonly property var track: root.player.track
                    albumArt: track ? track.albumArtUrl : ""
                    title: track ? track.title : ""
                    position: Zelto.audio.wholeSecondPositionMs
                    duration: track ? track.durationMs : 0
                    playing: root.player.isPlaying
                    loopOn: root.player.isLoop
                    moreControl: playerMore
                    onPreviousClicked: root.player.playPrevious()
                    onPlayPauseClicked: root.player.pauseOrResume()
                    onNextClicked: root.player.playNext()
                    onLoopShuffleClicked: root.player.loopOrShuffle()
                    onLyricsClicked: Zelto.sidePlayer.lyrics(track)
                    onSeekRequested: ms => Zelto.audio.seekMs(Math.round(ms))
                }
            }
            miniPlayerBar: ZeltoBottomPlayerControllerMini {
                objectName: "miniPlayerBar"
                visible: root.hasPlayerBars
                albumArt: root.player.track ? root.player.track.albumArtUrl : ""
                title: root.player.track ? root.player.track.title : ""
                playing: root.player.isPlaying
                colors: root.player.colors
                onPlayPauseClicked: root.player.pauseOrResume()
                onNextClicked: root.player.playNext()
            }
            sidePlayer: SidePlayerSlot {}
            nowPlaying: NowPlayingPage {}
        }
    }

    Component {
        id: sideNavMore
        ZeltoMoreMenu {
            objectName: "sideNavMore"
            iconName: "more_vertical"
            ZeltoMenuEntry {
                iconName: "logout"
                text: "logout"
                onTriggered: Zelto.auth.logOut()
            }
        }
    }

    Component {
        id: playerMore
        ZeltoMoreMenu {
            objectName: "playerMore"
            ZeltoMenuEntry {
                iconName: "download"
                text: "download mp3"
                onTriggered: Zelto.ytPlayer.downloadMp3(root.player.track)
            }
            ZeltoMenuDivider {}
            ZeltoMenuEntry {
                iconName: "music_list"
                text: "save to playlist"
            }
        }
    }

    Drawer {
        id: drawer
        objectName: "playlistDrawer"
        edge: Qt.LeftEdge
        width: root.width / 1.3
        height: root.height
        background: Rectangle { color: ZeltoTheme.baseColor }
        // Built the first time the drawer opens, then kept with its scroll position.
        Loader {
            anchors.fill: parent
            active: drawer.position > 0 || item !== null
            sourceComponent: PlayListPage {}
        }
    }

    ZeltoCenterNotificationHost {
        anchors.centerIn: parent
    }

    Rectangle {
        objectName: "connectionBanner"
        width: root.width
        height: 20
        z: 900
        color: "red"
        visible: Zelto.network.disconnected
        Text {
            anchors.centerIn: parent
            text: "whoopsie connection dropped! 😭"
            color: "white"
            font.bold: true
            font.pixelSize: 11
        }
    }
}
