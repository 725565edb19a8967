import QtQuick
import zelto_player_ui

// The compact bar heading the slide-up panel, tinted with the cover's first colour.
BlurryContainer {
    id: root

    property url albumArt
    property string title
    property bool playing: false
    // A track asked for has not started yet.
    property bool loading: false
    // The cover's palette; an empty list leaves the glass untinted.
    property var colors: []

    signal playPauseClicked()
    signal nextClicked()

    blur: 20
    tint: colors && colors.length > 0 ? _faint(colors[0]) : "transparent"
    implicitHeight: 60

    function _faint(colour) {
        const c = Qt.lighter(colour, 1.0)
        return Qt.rgba(c.r, c.g, c.b, 0.1)
    }

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        ZeltoCoverWithBadge {
            width: 45
            height: 45
            badgeSize: 20
            anchors.verticalCenter: parent.verticalCenter
            source: root.albumArt
        }
        Text {
            objectName: "titleLabel"
            width: Math.max(0, root.width - 200)
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: "white"
            font.pixelSize: 12
            font.bold: true
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        ZeltoRoundButton {
            objectName: "playPauseButton"
            iconName: root.playing ? "pause" : "play"
            busy: root.loading
            size: 30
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
    }
}
