import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The cloud screen: the items of the app's Drive folder; a tapped item plays at once.
Item {
    id: root
    objectName: "cloudPage"

    readonly property var drive: Zelto.drive

    Component.onCompleted: drive.reload()

    Column {
        id: header
        x: 20
        y: 20
        spacing: 12
        ZeltoTextField {
            width: 350
            hint: "search music in google drive"
        }
        Row {
            Button {
                text: "google drive"
                font.bold: true
                contentItem: Text { text: parent.text; color: "white"; font.bold: true }
                background: Rectangle {
                    radius: 14
                    color: parent.pressed ? Qt.rgba(1, 1, 1, 0.25) : ZeltoTheme.glassColor
                }
            }
        }
    }

    ZeltoListView {
        id: list
        objectName: "driveList"
        anchors.top: header.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        x: 20
        width: root.width - 40
        clip: true
        visible: !root.drive.failed
        model: root.drive.items
        delegate: ZeltoMusicInfoWithAlbumArt {
            required property var modelData
            required property int index
            objectName: "driveRow"
            width: list.width
            title: modelData.name || ""
            albumArtUrl: modelData.thumbnailLink || ""
            durationMs: 0
            // Played through the player so that the player bars show it.
            onTapped: Zelto.player.play(root.drive.trackFor(index))
        }
    }

    Column {
        anchors.centerIn: parent
        visible: root.drive.failed
        spacing: 10
        Text {
            text: "unable to load google drive"
            color: "white"
        }
        Button {
            objectName: "driveRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "retry"
            onClicked: root.drive.reload()
        }
    }
}
