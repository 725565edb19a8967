import QtQuick
import QtQuick.Controls.Basic

// The application's scroll bar: 7 thick, a draggable white thumb at 20% with round corners.
ScrollBar {
    id: root

    interactive: true
    implicitWidth: orientation === Qt.Vertical ? 7 : 100
    implicitHeight: orientation === Qt.Horizontal ? 7 : 100
    padding: 0

    contentItem: Rectangle {
        radius: 10
        color: Qt.rgba(1, 1, 1, 0.2)
        opacity: root.policy === ScrollBar.AlwaysOn || root.size < 1 ? 1 : 0
    }
}
