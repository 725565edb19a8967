import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The cloud screen: the uploads on their way, and the items of the app's Drive folder; a
// tapped item plays at once.
Item {
    id: root
    objectName: "cloudPage"

    readonly property GDriveListing drive: Zelto.drive
    // Room the player bars take at the bottom: the lists end above them.
    property real bottomInset: 0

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
        UploadsPanel {
            width: Math.min(500, root.width - 40)
        }
        // Drive is out of reach: the rows are the tracks kept offline.
        Text {
            objectName: "driveOfflineNotice"
            visible: root.drive.showingOffline
            text: "google drive is out of reach; showing the music kept offline"
            color: ZeltoTheme.subtitleFontStyle.color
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
        bottomMargin: root.bottomInset
        visible: !root.drive.failed && !root.drive.cancelled && !root.drive.waitingForBrowser
        model: root.drive.items
        delegate: TrackRow {
            id: row
            required property string name
            required property string thumbnailLink
            // The row's own length property, set from the model's role of that name (0: unknown).
            required durationMs
            required property int index
            // A copy of the file is kept on disk.
            required property bool offline
            objectName: "driveRow"
            width: list.width
            rowTrack: root.drive.trackFor(index)
            title: name
            albumArtUrl: thumbnailLink
            // Played through the player so that the player bars show it.
            onTapped: Zelto.player.play(rowTrack)
            menuEntries: [
                ZeltoMenuEntry {
                    iconName: row.offline ? "delete" : "download"
                    text: row.offline ? "remove offline copy" : "keep offline"
                    onTriggered: row.offline ? root.drive.removeOffline(row.index)
                                             : root.drive.keepOffline(row.index)
                }
            ]
            Text {
                objectName: "driveRowOffline"
                visible: row.offline
                anchors.right: parent.right
                anchors.rightMargin: 64
                anchors.verticalCenter: parent.verticalCenter
                text: "offline"
                color: "grey"
                font.pixelSize: 11
                font.bold: true
            }
        }
    }

    // The sign-in waits for the user in the browser; leaving it there must not hold the page.
    Column {
        anchors.centerIn: parent
        visible: root.drive.waitingForBrowser
        spacing: 10
        Text {
            objectName: "driveWaiting"
            text: "waiting for google sign-in in your browser"
            color: "white"
        }
        Button {
            objectName: "driveCancelConsent"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "cancel"
            onClicked: root.drive.cancelConsent()
        }
    }

    Column {
        anchors.centerIn: parent
        visible: !root.drive.waitingForBrowser && (root.drive.failed || root.drive.cancelled)
        spacing: 10
        Text {
            objectName: "driveMessage"
            width: Math.min(root.width - 80, 560)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            // A cancelled sign-in is the user's choice, not an error: said quietly.
            text: root.drive.cancelled ? "google sign-in was cancelled"
                : root.drive.notConfigured || root.drive.accessEnded ? root.drive.failureText
                : "unable to load google drive"
            color: root.drive.cancelled ? ZeltoTheme.subtitleFontStyle.color : "white"
        }
        Button {
            objectName: "driveRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            // With the grant gone, trying again is connecting again: the consent page opens.
            text: root.drive.accessEnded ? "connect google drive" : "retry"
            onClicked: root.drive.reload()
        }
    }
}
