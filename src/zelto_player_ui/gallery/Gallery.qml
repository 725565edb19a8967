import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui

// Every kit component with sample data, arranged by the responsive frame at the given width.
Rectangle {
    id: root

    readonly property alias frame: frame
    property int selectedIndex: 3
    property bool playing: true
    property string playMode: "shuffle"
    property real positionMs: 42500
    readonly property var tracks: [
        { title: "Midnight City Lights", composer: "Aurora Vale", durationMs: 187000,
          durationSeconds: 187, albumArtUrl: "" },
        { title: "Paper Boats", composer: "", durationMs: 241000, durationSeconds: 241,
          albumArtUrl: "" },
        { title: "A Very Long Title That Keeps Going Well Past The Edge Of Any Bar", composer:
          "The Long Names Orchestra", durationMs: 4500000, durationSeconds: 4500,
          albumArtUrl: "" }
    ]
    readonly property var pages: [
        { name: "home", icon: "house" }, { name: "library", icon: "albums" },
        { name: "cloud", icon: "cloud" }, { name: "stream", icon: "waveform" },
        { name: "settings", icon: "cog" }
    ]
    readonly property string sampleLyrics: "[00:38.10]we were running through the city\n"
        + "[00:41.20]with the lights in our eyes\n[00:44.90]every window was a story\n"
        + "[00:48.30]every siren was a song\n[00:52.00]and we never looked behind"

    width: 1600
    height: 1000
    color: ZeltoTheme.baseColor

    QtObject {
        id: snackbarModel
        property bool showing: true
        property string message: "downloading midnight city lights"
        property string kind: "info"
        property int slideMs: 1000
        function dismiss() { showing = false }
    }

    Component {
        id: moreButton
        ZeltoRoundButton { iconName: "more_vertical"; size: 20 }
    }
    Component {
        id: moreHorizontal
        ZeltoRoundButton { iconName: "more_horizontal"; size: 22 }
    }
    Component {
        id: lyricsView
        ZeltoLyricsView {
            lyrics: root.sampleLyrics.toLowerCase()
            positionMs: root.positionMs
        }
    }

    ZeltoResponsiveLayoutV2 {
        id: frame
        anchors.fill: parent

        sideNavigation: ZeltoSideNavBar {
            title: "zurovivavu."
            userName: "Ada Lovelace-Byron"
            selectedIndex: root.selectedIndex
            moreControl: moreButton
            pages: root.pages
            onSelected: name => root.selectedIndex = root.pages.findIndex(p => p.name === name)
        }
        bottomNavigation: ZeltoBottomNavBar {
            pages: root.pages
            selectedIndex: root.selectedIndex
            onSelected: index => root.selectedIndex = index
        }
        desktopPlayerBar: ZeltoBottomPlayerControllerDesktop {
            backdrop: page
            title: root.tracks[0].title
            position: root.positionMs
            duration: root.tracks[0].durationMs
            playing: root.playing
            playMode: root.playMode
            moreControl: moreHorizontal
            onPlayPauseClicked: root.playing = !root.playing
            onLoopShuffleClicked: root.playMode = root.playMode === "shuffle" ? "loop" : "shuffle"
            onSeekRequested: ms => root.positionMs = ms
        }
        miniPlayerBar: ZeltoBottomPlayerControllerMini {
            backdrop: page
            title: root.tracks[2].title
            playing: root.playing
            colors: ["#7b2ff7", "#00bbf9"]
            onPlayPauseClicked: root.playing = !root.playing
        }
        sidePlayer: ZeltoSidePlayer {
            currentIndex: 1
            playlist: root.tracks
        }
        nowPlaying: Rectangle {
            color: ZeltoTheme.baseColor
            Column {
                anchors.centerIn: parent
                spacing: 16
                ZeltoRoundedImage { width: 260; height: 260; radius: 20; placeholder: ZeltoTheme.panelPlaceholderImage }
                ZeltoSlider { width: 260; position: root.positionMs; duration: 187000 }
            }
        }
        content: GalleryPage {
            id: page
            tracks: root.tracks
            lyrics: lyricsView
            positionMs: root.positionMs
        }
    }

    ZeltoSnackbarView {
        model: snackbarModel
    }
}
