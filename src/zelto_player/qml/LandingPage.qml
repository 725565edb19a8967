import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import zelto_player_ui
import ZeltoMusic

// The signed-in layout: navigation, the five pages, the player bars, the side player and the
// now-playing screen. Loaded by its address only once someone is signed in, so that the sign-in
// screen does not pay for its types.
ZeltoResponsiveLayoutV2 {
    id: frame
    objectName: "landingPage"

    // The screen that holds the selected page across sign-ins and owns the drawer.
    required property LayoutRenderPage shell

    // A page built on its first visit, then kept with its state.
    component LazyPage: Loader {
        active: StackLayout.isCurrentItem || item !== null
    }

    sideNavigation: ZeltoSideNavBar {
        pages: ZeltoPageTable.pages
        selectedIndex: shell.selectedIndex
        title: "zurovivavu."
        userName: Zelto.auth.userFullName
        moreControl: sideNavMore
        onSelected: name => shell.selectedIndex = ZeltoPageTable.pages.findIndex(p => p.name === name)
    }
    bottomNavigation: ZeltoBottomNavBar {
        pages: ZeltoPageTable.pages
        selectedIndex: shell.selectedIndex
        onSelected: index => shell.selectedIndex = index
    }
    Connections {
        target: shell
        function onSearchRequested() {
            if (streamPage.item)
                streamPage.item.focusSearch()
        }
    }
    // In the order of ZeltoPageTable.
    content: StackLayout {
        objectName: "pages"
        currentIndex: shell.selectedIndex
        HomePage {
            bottomInset: frame.bottomInset
            onOpenDrawer: shell.openDrawer()
        }
        LazyPage {
            sourceComponent: LibraryPage {
                bottomInset: frame.bottomInset
                onOpenDrawer: shell.openDrawer()
            }
        }
        LazyPage { sourceComponent: CloudPage { bottomInset: frame.bottomInset } }
        LazyPage {
            id: streamPage
            sourceComponent: YTPlayerPage { bottomInset: frame.bottomInset }
        }
        LazyPage { sourceComponent: SettingsPage { bottomInset: frame.bottomInset } }
    }
    // Built when the first track starts: until then the bar and its frosted backdrop cost nothing.
    desktopPlayerBar: Item {
        implicitHeight: shell.hasPlayerBars && desktopBar.item ? desktopBar.item.implicitHeight : 0
        Loader {
            id: desktopBar
            anchors.fill: parent
            visible: shell.hasPlayerBars
            active: shell.hasPlayerBars || item !== null
            sourceComponent: ZeltoBottomPlayerControllerDesktop {
                objectName: "desktopPlayerBar"
                // A track asked for is shown while its stream is on its way.
                readonly property var track: shell.player.loadingTrack ?? shell.player.track
                albumArt: track ? track.albumArtUrl : ""
                title: track ? track.title : ""
                loading: shell.player.loadingTrack !== undefined
                position: Zelto.audio.wholeSecondPositionMs
                duration: track ? track.durationMs : 0
                playing: shell.player.isPlaying
                playMode: shell.player.playMode
                moreControl: playerMore
                onPreviousClicked: shell.player.playPrevious()
                onPlayPauseClicked: shell.player.pauseOrResume()
                onNextClicked: shell.player.playNext()
                onLoopShuffleClicked: shell.player.loopOrShuffle()
                onLyricsClicked: {
                    Zelto.sidePlayer.lyrics(track)
                    // Without the side player the lyrics show in the now-playing panel.
                    if (frame.arrangement !== "three")
                        frame.openNowPlaying()
                }
                onSeekRequested: ms => Zelto.player.seekTo(Math.round(ms))
            }
        }
    }
    miniPlayerBar: ZeltoBottomPlayerControllerMini {
        objectName: "miniPlayerBar"
        visible: shell.hasPlayerBars
        readonly property var track: shell.player.loadingTrack ?? shell.player.track
        albumArt: track ? track.albumArtUrl : ""
        title: track ? track.title : ""
        loading: shell.player.loadingTrack !== undefined
        playing: shell.player.isPlaying
        colors: shell.player.colors
        onPlayPauseClicked: shell.player.pauseOrResume()
        onNextClicked: shell.player.playNext()
    }
    // The side player shows only in three columns, the now-playing panel only when narrow: each
    // is built the first time its arrangement comes up.
    sidePlayer: Loader {
        active: frame.arrangement === "three" || item !== null
        sourceComponent: SidePlayerSlot {}
    }
    nowPlaying: Loader {
        active: frame.narrow || frame.miniPlayerController.isOpen || item !== null
        sourceComponent: NowPlayingPage { onCloseRequested: frame.closeNowPlaying() }
    }
    Shortcut {
        sequence: StandardKey.Cancel
        enabled: frame.miniPlayerController.isOpen
        onActivated: frame.closeNowPlaying()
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
                onTriggered: Zelto.ytPlayer.downloadMp3(shell.player.track)
            }
            ZeltoMenuDivider {}
            ZeltoMenuEntry {
                iconName: "music_list"
                text: "save to playlist"
            }
        }
    }
}
