import QtQuick
import zelto_player_ui
import ZeltoMusic

// A lasting line above every screen while this run keeps its secrets in memory (no usable
// keyring): what is missing, what to install and what works meanwhile.
Rectangle {
    id: root
    objectName: "keyringNotice"

    readonly property string notice: Zelto.keyringNotice

    visible: notice.length > 0
    implicitHeight: visible ? message.implicitHeight + 16 : 0
    color: "#5c3b00"

    Accessible.role: Accessible.AlertMessage
    Accessible.name: notice

    ZeltoIcon {
        id: icon
        name: "lock"
        size: 16
        x: 12
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        id: message
        objectName: "keyringNoticeText"
        anchors.left: icon.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: root.notice
        color: "white"
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }
}
