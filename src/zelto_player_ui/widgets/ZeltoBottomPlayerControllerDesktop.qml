import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui

// The wide player bar: one centred run of controls on frosted glass, scaled down as a whole
// when the space is narrower than the run.
BlurryContainer {
    id: root

    property url albumArt
    property string title
    // Milliseconds; absent means zero.
    property var position
    property real duration: 0
    property bool playing: false
    // A track asked for has not started yet.
    property bool loading: false
    // The end-of-track mode: "shuffle", "inOrder", "repeatAll", "loop" (repeat one) or "stop".
    property string playMode: "shuffle"
    property Component moreControl: null

    signal previousClicked()
    signal playPauseClicked()
    signal nextClicked()
    signal loopShuffleClicked()
    signal lyricsClicked()
    signal seekRequested(real ms)

    readonly property real contentScale: Math.min(1, Math.max(0, width - 16) / run.implicitWidth)

    blur: 10
    implicitWidth: run.implicitWidth + 16
    implicitHeight: run.implicitHeight + 16

    Item {
        width: root.width - 16
        height: root.height - 16

        Row {
            id: run
            anchors.centerIn: parent
            spacing: 14
            scale: root.contentScale

            ZeltoCoverWithBadge {
                width: 90
                height: 70
                anchors.verticalCenter: parent.verticalCenter
                source: root.albumArt
            }
            ZeltoRoundButton {
                objectName: "previousButton"
                iconName: "previous"
                size: 30
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.previousClicked()
            }
            ZeltoRoundButton {
                objectName: "playPauseButton"
                iconName: root.playing ? "pause" : "play"
                busy: root.loading
                size: 50
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.playPauseClicked()
            }
            ZeltoRoundButton {
                objectName: "nextButton"
                iconName: "next"
                size: 30
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.nextClicked()
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Row {
                    id: timeRow
                    spacing: 8

                    Text {
                        objectName: "positionLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: ZeltoTime.formatedMs(root.position)
                        color: "white"
                        font.pixelSize: 11
                        font.bold: true
                    }
                    ZeltoSlider {
                        objectName: "slider"
                        position: root.position
                        duration: root.duration
                        onChanged: value => root.seekRequested(value)
                    }
                    Text {
                        objectName: "durationLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: ZeltoTime.formatedMs(root.duration)
                        color: "white"
                        font.pixelSize: 11
                        font.bold: true
                    }
                }
                Text {
                    objectName: "titleLabel"
                    width: timeRow.width
                    text: root.title
                    color: "white"
                    font.pixelSize: 11
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            ZeltoRoundButton {
                objectName: "lyricsButton"
                iconName: "lyrics"
                tip: "lyrics"
                size: 25
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.lyricsClicked()
            }
            ZeltoRoundButton {
                objectName: "loopShuffleButton"
                readonly property var look: ({
                    shuffle: { icon: "shuffle", tip: "shuffle" },
                    inOrder: { icon: "in_order", tip: "in order" },
                    repeatAll: { icon: "loop", tip: "repeat all" },
                    loop: { icon: "repeat_one", tip: "repeat one" },
                    stop: { icon: "in_order", tip: "stop after this track" }
                })[root.playMode] ?? { icon: "shuffle", tip: "shuffle" }
                iconName: look.icon
                tip: look.tip
                size: 25
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.loopShuffleClicked()
            }
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: root.moreControl
            }
        }
    }
}
