import QtQuick
import zelto_player_ui

// Frosted glass: a faint grey base, a blur of the backdrop under the panel, the tint, then the
// content with an inner margin of 8. The backdrop is the item drawn behind the panel; it must
// not contain the panel itself. Qt Quick's software renderer runs no shaders: there the panel
// is the base colour under the tint instead of a blur.
Item {
    id: root

    property Item backdrop: null
    property real blur: 10
    property color tint: "transparent"
    property real radius: 0
    default property alias content: holder.data
    readonly property bool _shaded: GraphicsInfo.api !== GraphicsInfo.Software

    implicitWidth: holder.childrenRect.width + 16
    implicitHeight: holder.childrenRect.height + 16

    function _rectInBackdrop() {
        return backdrop ? mapToItem(backdrop, 0, 0, width, height) : Qt.rect(0, 0, 0, 0)
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root._shaded ? ZeltoTheme.frostColor : ZeltoTheme.unblurredPanelColor
    }

    ShaderEffectSource {
        id: behind
        anchors.fill: parent
        visible: false
        // Nothing is rendered into a texture that nothing draws.
        sourceItem: root._shaded ? root.backdrop : null
        // Reads the panel's geometry so that the rectangle follows moves and resizes.
        sourceRect: (root.x, root.y, root.width, root.height, root._rectInBackdrop())
        // The blur reads coarser levels for its wider reach.
        mipmap: true
    }
    RoundedTexture {
        anchors.fill: parent
        visible: root._shaded && root.backdrop !== null
        source: behind
        radius: root.radius
        blurRadius: Math.min(64, root.blur * 2.5)
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.tint
    }

    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: 8
    }
}
