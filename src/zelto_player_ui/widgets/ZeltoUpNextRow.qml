import QtQuick
import zelto_player_ui

// One row of the up-next list: title, composer (or "unknown") and a drag handle.
Rectangle {
    property var track
    property bool current: false

    color: current ? Qt.rgba(0.5, 0.5, 0.5, 0.5) : "transparent"
    radius: 6

    Column {
        anchors.left: parent.left
        anchors.right: handle.left
        anchors.margins: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            objectName: "titleLabel"
            width: parent.width
            text: track && track.title ? track.title : ""
            color: "white"
            font.pixelSize: 14
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "composerLabel"
            width: parent.width
            text: track && track.composer ? track.composer : "unknown"
            color: ZeltoTheme.subtitleFontStyle.color
            font: ZeltoTheme.subtitleFontStyle.font
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    ZeltoIcon {
        id: handle
        name: "drag_handle"
        size: 18
        opacity: 0.7
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
    }
}
