import QtQuick
import QtQuick.Controls.Basic

// Position slider without a thumb: every value change under the user's finger is reported at
// once, so a drag seeks continuously.
Item {
    id: root

    // Milliseconds; absent (undefined or null) means the start.
    property var position
    property real duration: 0

    signal changed(real value)

    readonly property alias value: slider.value
    readonly property alias from: slider.from
    readonly property alias to: slider.to

    implicitWidth: 400
    implicitHeight: 25

    Slider {
        id: slider
        anchors.fill: parent
        padding: 0
        from: 0
        to: Math.max(0, Math.floor(root.duration))
        value: root.position === undefined || root.position === null ? 0
                                                                     : Math.floor(root.position)
        live: true

        onMoved: root.changed(Math.round(value))

        handle: Item {}
        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + (slider.availableHeight - height) / 2
            width: slider.availableWidth
            height: 4
            radius: 2
            color: Qt.rgba(0.6, 0.6, 0.6, 0.5)

            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: "white"
            }
        }
    }
}
