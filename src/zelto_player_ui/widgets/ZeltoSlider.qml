import QtQuick
import QtQuick.Controls.Basic

// Position slider without a thumb: every value change under the user's finger is reported at
// once, so a drag seeks continuously.
Slider {
    id: root

    // Milliseconds; absent (undefined or null) means the start.
    property var position
    property real duration: 0

    signal changed(real value)

    implicitWidth: 400
    implicitHeight: 25
    padding: 0
    from: 0
    to: Math.max(0, Math.floor(duration))
    value: position === undefined || position === null ? 0 : Math.floor(position)
    live: true

    onMoved: root.changed(value)

    handle: Item {}
    background: Rectangle {
        x: root.leftPadding
        y: root.topPadding + (root.availableHeight - height) / 2
        width: root.availableWidth
        height: 4
        radius: 2
        color: Qt.rgba(0.6, 0.6, 0.6, 0.5)

        Rectangle {
            width: root.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: "white"
        }
    }
}
