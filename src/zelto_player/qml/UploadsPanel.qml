import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The uploads to Drive: the file being sent with its share, how many wait, why the last try
// failed and which files keep failing. It stays here, where the user looks for it, instead of
// in a notice; when none is being sent, the waiting ones can be sent at once.
Rectangle {
    id: root
    objectName: "uploadsPanel"

    readonly property UploadCenter uploads: Zelto.uploads
    readonly property bool busy: uploads !== null && (uploads.active || uploads.waiting > 0)

    visible: busy
    implicitHeight: busy ? column.implicitHeight + 16 : 0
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
        Text {
            objectName: "uploadProblem"
            visible: text !== ""
            width: parent.width
            text: root.uploads ? root.uploads.problem : ""
            color: "#ff8a80"
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Repeater {
            model: root.uploads ? root.uploads.failedUploads : []
            delegate: Text {
                required property var modelData
                objectName: "failedUpload"
                width: column.width
                text: modelData.title + ": " + (modelData.error || "failed") + " ("
                      + modelData.attempts + (modelData.attempts === 1 ? " try)" : " tries)")
                color: ZeltoTheme.subtitleFontStyle.color
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
    }
}
