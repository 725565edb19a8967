import QtQuick
import QtQuick.Controls.Basic
import Qt5Compat.GraphicalEffects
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
        // The mask keeps the ripple inside the rounded corners; it costs an offscreen texture
        // and a shader, so it exists only while a ripple shows.
        layer.enabled: ripple.width > 0
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: shape.width
                height: shape.height
                radius: shape.radius
            }
        }

        Rectangle {
            id: ripple
            readonly property real reach: Math.hypot(shape.width, shape.height) * 2
            x: root.pressX - width / 2
            y: root.pressY - height / 2
            width: root.pressed ? reach : 0
            height: width
            radius: width / 2
            color: Qt.rgba(1, 1, 1, 0.18)
            opacity: root.pressed ? 1 : 0
            Behavior on width {
                NumberAnimation { duration: 350; easing.type: Easing.OutQuad }
            }
            Behavior on opacity {
                NumberAnimation { duration: 250 }
            }
        }
        Rectangle {
            anchors.fill: parent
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
