import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The uploads to Drive in the notice area: the file being sent with its share, and the files
// still waiting; when none is being sent, the waiting ones can be sent at once.
Rectangle {
    id: root
    objectName: "uploadNotice"

    readonly property UploadCenter uploads: Zelto.uploads

    visible: uploads !== null && (uploads.active || uploads.waiting > 0)
    width: Math.min(340, parent.width - 24)
    height: column.implicitHeight + 16
    radius: 10
    color: ZeltoTheme.glassColor

    Column {
        id: column
        x: 12
        y: 8
        width: root.width - 24
        spacing: 6
        Row {
            width: parent.width
            spacing: 8
            ZeltoIcon {
                name: "cloud"
                size: 16
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "uploadStatus"
                width: parent.width - 24 - (retry.visible ? retry.width + 8 : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: !root.uploads ? ""
                    : root.uploads.active
                    ? "uploading " + root.uploads.currentTitle + " "
                      + Math.floor(root.uploads.fraction * 100) + "%"
                      + (root.uploads.waiting > 1 ? ", " + (root.uploads.waiting - 1) + " more waiting" : "")
                    : root.uploads.waiting + (root.uploads.waiting === 1 ? " track waits" : " tracks wait")
                      + " to go to google drive"
                color: "white"
                font.pixelSize: 12
                elide: Text.ElideRight
            }
            Button {
                id: retry
                objectName: "uploadRetry"
                visible: root.uploads !== null && !root.uploads.active
                text: "send now"
                font.pixelSize: 12
                onClicked: root.uploads.retryNow()
            }
        }
        Rectangle {
            visible: root.uploads !== null && root.uploads.active
            width: parent.width
            height: 2
            radius: 1
            color: Qt.rgba(1, 1, 1, 0.15)
            Rectangle {
                width: parent.width * (root.uploads ? root.uploads.fraction : 0)
                height: parent.height
                radius: 1
                color: Qt.rgba(1, 1, 1, 0.6)
            }
        }
    }
}
