import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui

// One entry of a "more" menu: an icon followed by a label.
MenuItem {
    id: root

    property string iconName

    objectName: "menuEntry:" + text
    contentItem: Row {
        spacing: 10
        ZeltoIcon {
            name: root.iconName
            size: 18
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: root.text
            color: "white"
            font.pixelSize: 13
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        color: root.highlighted ? ZeltoTheme.glassColor : "transparent"
    }
}
