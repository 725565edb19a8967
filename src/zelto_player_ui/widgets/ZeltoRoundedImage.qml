import QtQuick
import Qt5Compat.GraphicalEffects
import zelto_player_ui

// A picture filled to cover a rounded rectangle; the placeholder shows while the picture is
// absent, loading or broken.
Item {
    id: root

    property url source
    property url placeholder: ZeltoTheme.rowPlaceholderImage
    property real radius: 4
    readonly property bool showsPlaceholder: picture.status !== Image.Ready

    Item {
        id: pictures
        anchors.fill: parent
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: pictures.width
                height: pictures.height
                radius: root.radius
            }
        }

        Image {
            anchors.fill: parent
            source: root.placeholder
            sourceSize: Qt.size(Math.max(1, width), Math.max(1, height))
            fillMode: Image.PreserveAspectCrop
            visible: root.showsPlaceholder
        }
        Image {
            id: picture
            objectName: "roundedPicture"
            anchors.fill: parent
            source: root.source
            // Decoded at twice the drawn size, not the picture's own (a row's thumbnail would
            // otherwise hold a full-size cover).
            sourceSize: Qt.size(Math.max(1, width * 2), Math.max(1, height * 2))
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
    }
}
