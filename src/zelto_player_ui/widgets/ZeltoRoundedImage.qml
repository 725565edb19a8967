import QtQuick
import zelto_player_ui

// A picture filled to cover a rounded rectangle; the placeholder shows while the picture is
// absent, loading or broken. Drawn in one pass straight from the picture's texture: no
// offscreen layer and no mask. Qt Quick's software renderer runs no shaders: there the picture
// is drawn as it is, with square corners.
Item {
    id: root

    property url source
    property url placeholder: ZeltoTheme.rowPlaceholderImage
    property real radius: 4
    readonly property bool showsPlaceholder: picture.status !== Image.Ready
    readonly property bool _shaded: GraphicsInfo.api !== GraphicsInfo.Software

    // The textures the effect draws from. Transparent rather than hidden: a hidden image stops
    // updating its texture.
    Image {
        id: placeholderPicture
        anchors.fill: parent
        opacity: !root._shaded && root.showsPlaceholder ? 1 : 0
        source: root.placeholder
        sourceSize: Qt.size(Math.max(1, width), Math.max(1, height))
        fillMode: Image.PreserveAspectCrop
    }
    Image {
        id: picture
        objectName: "roundedPicture"
        anchors.fill: parent
        opacity: !root._shaded && !root.showsPlaceholder ? 1 : 0
        source: root.source
        // Decoded at twice the drawn size, not the picture's own (a row's thumbnail would
        // otherwise hold a full-size cover).
        sourceSize: Qt.size(Math.max(1, width * 2), Math.max(1, height * 2))
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }

    RoundedTexture {
        anchors.fill: parent
        visible: root._shaded

        readonly property Image shown: root.showsPlaceholder ? placeholderPicture : picture
        source: shown
        radius: Math.min(root.radius, width / 2, height / 2)
        // The centred part of the texture that covers the item, as the image's own
        // PreserveAspectCrop would show it.
        crop: {
            const pictureWidth = shown.implicitWidth
            const pictureHeight = shown.implicitHeight
            if (pictureWidth <= 0 || pictureHeight <= 0 || width <= 0 || height <= 0)
                return Qt.vector4d(0, 0, 1, 1)
            const scale = Math.max(width / pictureWidth, height / pictureHeight)
            const shownWidth = width / (pictureWidth * scale)
            const shownHeight = height / (pictureHeight * scale)
            return Qt.vector4d((1 - shownWidth) / 2, (1 - shownHeight) / 2, shownWidth, shownHeight)
        }
    }
}
