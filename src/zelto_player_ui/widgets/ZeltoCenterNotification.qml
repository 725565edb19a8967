import QtQuick
import zelto_player_ui

// A centre-screen notice: a frosted square with a large music note above the message.
BlurryContainer {
    id: root

    property string message
    property bool shown: true

    width: 200
    height: 200
    blur: 15
    radius: 20
    opacity: shown ? 1 : 0
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation { duration: 1000 }
    }

    Column {
        anchors.centerIn: parent
        spacing: 8

        ZeltoIcon {
            name: "music_note"
            size: 100
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Text {
            objectName: "message"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.message
            color: "white"
            font.pixelSize: 13
            font.bold: true
        }
    }
}
