import QtQuick
import QtQuick.Controls.Basic

// One tab of the sign-in screen: its label, bold and underlined while selected.
TabButton {
    id: root

    objectName: "tab:" + text
    contentItem: Text {
        text: root.text
        color: "white"
        font.bold: root.checked
        horizontalAlignment: Text.AlignHCenter
    }
    background: Item {
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 2
            color: root.checked ? "white" : "transparent"
        }
    }
}
