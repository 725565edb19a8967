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

    // The ripple grows from the pressed point and fades on release.
    readonly property real _radius: 5
    property real _rippleSize: pressed ? Math.hypot(width, height) * 2 : 0
    property real _rippleOpacity: pressed ? 1 : 0
    Behavior on _rippleSize {
        NumberAnimation { duration: 350; easing.type: Easing.OutQuad }
    }
    Behavior on _rippleOpacity {
        NumberAnimation { duration: 250 }
    }

    implicitWidth: 200
    implicitHeight: 35
    hoverEnabled: true
    onClicked: root.tapped()

    // No ids inside: the background is built when the button first needs it.
    background: Rectangle {
        radius: root._radius
        color: root.fill === undefined || root.fill === null ? ZeltoTheme.buttonColor : root.fill

        // Cut to the rounded shape without an offscreen mask: three clipped bands (the middle
        // one at full width, the top and bottom ones between the corners) each draw their part
        // of the circle. Only the corners' few pixels stay untinted.
        Repeater {
            model: root._rippleSize > 0 ? [
                Qt.rect(0, root._radius, root.width, root.height - 2 * root._radius),
                Qt.rect(root._radius, 0, root.width - 2 * root._radius, root._radius),
                Qt.rect(root._radius, root.height - root._radius,
                        root.width - 2 * root._radius, root._radius)
            ] : []
            Item {
                required property rect modelData
                x: modelData.x
                y: modelData.y
                width: modelData.width
                height: modelData.height
                clip: true
                Rectangle {
                    x: root.pressX - parent.x - width / 2
                    y: root.pressY - parent.y - height / 2
                    width: root._rippleSize
                    height: width
                    radius: width / 2
                    color: Qt.rgba(1, 1, 1, 0.18)
                    opacity: root._rippleOpacity
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: root._radius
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
