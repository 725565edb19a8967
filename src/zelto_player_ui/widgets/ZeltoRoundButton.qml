import QtQuick
import QtQuick.Controls.Basic

// An icon-only button of the player bars; the tooltip shows when given.
ToolButton {
    id: root

    property string iconName
    property real size: 30
    property string tip
    // Waiting for something this button started: a spinner stands in for the icon.
    property bool busy: false

    implicitWidth: size + 8
    implicitHeight: size + 8
    padding: 4
    hoverEnabled: true
    ToolTip.visible: tip !== "" && hovered
    ToolTip.text: tip
    ToolTip.delay: 500

    contentItem: ZeltoIcon {
        name: root.iconName
        size: root.size
        opacity: root.busy ? 0 : 1
    }
    // Made only while busy: idle buttons carry no animation.
    Loader {
        anchors.centerIn: parent
        active: root.busy
        sourceComponent: BusyIndicator {
            objectName: "busyIndicator"
            implicitWidth: root.size
            implicitHeight: root.size
            running: true
        }
    }
    background: Rectangle {
        radius: width / 2
        color: Qt.rgba(1, 1, 1, root.pressed ? 0.18 : root.hovered ? 0.08 : 0)
    }
}
