import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The full-height player: cover or lyrics, title, slider, times and controls over a backdrop
// tinted with the cover's first palette colour.
Rectangle {
    id: root
    objectName: "nowPlayingPage"

    // The close button was pressed: the panel that holds this screen slides away.
    signal closeRequested()

    readonly property ZeltoPlayerCubit player: Zelto.player
    readonly property ZeltoSidePlayerCubit side: Zelto.sidePlayer
    readonly property bool active: player.status !== ZeltoPlayerCubit.Idle
    readonly property var track: player.track

    gradient: Gradient {
        GradientStop { position: 0; color: root.active && root.player.colors.length > 0 ? root.player.colors[0] : "black" }
        GradientStop { position: 1; color: "black" }
    }
    color: "black"

    Flickable {
        anchors.fill: parent
        visible: root.active
        contentHeight: column.implicitHeight + 40
        clip: true

        Column {
            id: column
            width: Math.min(parent.width - 40, 420)
            x: (parent.width - width) / 2
            y: 12
            spacing: 16

            Item {
                width: column.width
                height: close.height
                Rectangle {
                    anchors.centerIn: parent
                    width: 48; height: 5; radius: 3
                    color: "grey"
                }
                ZeltoRoundButton {
                    id: close
                    objectName: "nowPlayingClose"
                    anchors.right: parent.right
                    iconName: "close"
                    tip: "close"
                    size: 20
                    onClicked: root.closeRequested()
                }
            }

            Item {
                objectName: "coverArea"
                width: Math.min(400, column.width)
                height: 350
                anchors.horizontalCenter: parent.horizontalCenter

                TimedLyrics {
                    anchors.fill: parent
                    visible: root.side.status === ZeltoSidePlayerCubit.Lyrics
                    text: visible ? root.side.lyricsText : ""
                }
                ZeltoRoundedImage {
                    objectName: "nowPlayingCover"
                    visible: root.side.status !== ZeltoSidePlayerCubit.Lyrics
                    anchors.centerIn: parent
                    width: Math.min(350, parent.width)
                    height: 300
                    radius: 10
                    source: root.track ? root.track.albumArtUrl : ""
                    TapHandler {
                        onDoubleTapped: Zelto.sidePlayer.lyrics(root.track)
                    }
                }
                // Lyrics were asked for and none were found: said here rather than nothing.
                Text {
                    objectName: "noLyricsNote"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    visible: root.side.status === ZeltoSidePlayerCubit.NoLyrics
                    text: "no lyrics found for this track"
                    color: Qt.rgba(1, 1, 1, 0.6)
                }
            }

            Item {
                width: column.width
                height: titles.implicitHeight
                Column {
                    id: titles
                    width: Math.min(250, parent.width - 60)
                    Text {
                        objectName: "nowPlayingTitle"
                        width: parent.width
                        text: root.track ? root.track.title : ""
                        color: "white"
                        font.bold: true
                        font.pixelSize: 18
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        text: root.track ? root.track.composer : ""
                        color: Qt.rgba(1, 1, 1, 0.4)
                        elide: Text.ElideRight
                    }
                }
                Rectangle {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: more.width + 8; height: more.height
                    radius: height / 2
                    color: ZeltoTheme.glassColor
                    ZeltoMoreMenu {
                        id: more
                        anchors.centerIn: parent
                        menuOffsetX: root.Window.height / 2
                        menuOffsetY: 10
                        ZeltoMenuEntry { iconName: "download"; text: "download mp3" }
                        ZeltoMenuDivider {}
                        AddToPlaylistMenu { title: "save to playlist"; track: root.track }
                    }
                }
            }

            ZeltoSlider {
                width: column.width
                visible: position !== undefined
                position: Zelto.audio.positionMs > 0 ? Zelto.audio.wholeSecondPositionMs : undefined
                duration: root.track ? root.track.durationMs : 0
                onChanged: value => Zelto.player.seekTo(Math.round(value))
            }

            Item {
                width: column.width
                height: elapsed.implicitHeight
                Text {
                    id: elapsed
                    objectName: "nowPlayingElapsed"
                    text: ZeltoTime.formatedMs(Zelto.audio.wholeSecondPositionMs)
                    color: "white"
                }
                Text {
                    anchors.right: parent.right
                    text: ZeltoTime.formatedMs(root.track ? root.track.durationMs : 0)
                    color: "white"
                }
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 24
                ZeltoRoundButton {
                    iconName: "previous"
                    onClicked: root.player.playPrevious()
                }
                ZeltoRoundButton {
                    objectName: "nowPlayingPlayPause"
                    iconName: root.player.isPlaying ? "pause" : "play"
                    size: 44
                    onClicked: root.player.pauseOrResume()
                }
                ZeltoRoundButton {
                    iconName: "next"
                    onClicked: root.player.playNext()
                }
            }
        }
    }
}
