import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui

// The kit's text button: a rounded label with a ripple from the pressed point.
AbstractButton {
    id: root

    property string label
    // Absent (undefined) means the base colour with its blue channel at 200.
    property var fill

    signal tapped()

    implicitWidth: 200
    implicitHeight: 35
    hoverEnabled: true
    onClicked: root.tapped()

    background: Rectangle {
        id: shape
        radius: 5
        color: root.fill === undefined || root.fill === null ? ZeltoTheme.buttonColor : root.fill

        // The ripple grows from the pressed point and fades on release.
        property real rippleSize: root.pressed ? Math.hypot(width, height) * 2 : 0
        property real rippleOpacity: root.pressed ? 1 : 0
        Behavior on rippleSize {
            NumberAnimation { duration: 350; easing.type: Easing.OutQuad }
        }
        Behavior on rippleOpacity {
            NumberAnimation { duration: 250 }
        }

        // Cut to the rounded shape without an offscreen mask: three clipped bands (the middle
        // one at full width, the top and bottom ones between the corners) each draw their part
        // of the circle. Only the corners' few pixels stay untinted.
        Repeater {
            model: shape.rippleSize > 0 ? [
                Qt.rect(0, shape.radius, shape.width, shape.height - 2 * shape.radius),
                Qt.rect(shape.radius, 0, shape.width - 2 * shape.radius, shape.radius),
                Qt.rect(shape.radius, shape.height - shape.radius,
                        shape.width - 2 * shape.radius, shape.radius)
            ] : []
            Item {
                id: band
                required property rect modelData
                x: modelData.x
                y: modelData.y
                width: modelData.width
                height: modelData.height
                clip: true
                Rectangle {
                    x: root.pressX - band.x - width / 2
                    y: root.pressY - band.y - height / 2
                    width: shape.rippleSize
                    height: width
                    radius: width / 2
                    color: Qt.rgba(1, 1, 1, 0.18)
                    opacity: shape.rippleOpacity
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: shape.radius
            color: Qt.rgba(1, 1, 1, root.hovered ? 0.06 : 0)
        }
    }

    contentItem: Text {
        text: root.label
        color: "white"
        font.pixelSize: 12
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
