import QtQuick
import zelto_player_ui

// The player bars' cover: album art in a rounded rectangle with a waveform badge in its corner.
Item {
    property alias source: art.source
    property alias radius: art.radius
    property real badgeSize: 28

    ZeltoRoundedImage {
        id: art
        anchors.fill: parent
        radius: 15
    }
    ZeltoIcon {
        name: "waveform_circle"
        size: parent.badgeSize
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: -2
    }
}
