import QtQuick
import zelto_player_ui

// The floating notice bar, above the player bars at the bottom of the window: the text fields
// of the pages are at their tops, and the field being typed in (`keepClear`) is never covered,
// the bar goes to the top edge instead. It follows its model (showing, message, kind, slideMs,
// dismiss()); its close button or a sideways swipe dismisses the notice early.
Item {
    id: root

    required property var model
    // Room the player bars and the bottom navigation take at the bottom of the window.
    property real bottomInset: 0
    // The field being typed in, in this view's coordinates.
    property rect keepClear: Qt.rect(0, 0, 0, 0)

    readonly property color barColor: model.kind === "success" ? Qt.rgba(8 / 255, 71 / 255, 2 / 255, 1)
                                    : model.kind === "failure" ? "red"
                                    : Qt.rgba(0, 187 / 255, 249 / 255, 1)
    readonly property string iconName: model.kind === "success" ? "tick"
                                     : model.kind === "failure" ? "error" : "info"
    readonly property alias bar: bar

    anchors.fill: parent
    z: 1000

    Rectangle {
        id: bar
        objectName: "snackbar"
        readonly property real centredX: (root.width - width) / 2
        readonly property real bottomY: root.height - root.bottomInset - height - 12
        readonly property bool overField: root.keepClear.width > 0
                                          && centredX < root.keepClear.x + root.keepClear.width
                                          && centredX + width > root.keepClear.x
                                          && bottomY < root.keepClear.y + root.keepClear.height
                                          && bottomY + height > root.keepClear.y
        readonly property real shownY: overField ? 12 : bottomY
        // Out of sight beyond the edge it stands at.
        readonly property real hiddenY: overField ? -height - 4 : root.height + 4

        width: Math.min(300, root.width - 24)
        height: Math.max(48, text.implicitHeight + 24)
        x: centredX + swipe.translation.x
        y: root.model.showing ? shownY : hiddenY
        radius: 10
        color: root.barColor
        visible: y > -height && y < root.height
        opacity: 1 - Math.min(0.7, Math.abs(swipe.translation.x) / width)

        // Springs back to the centre when a swipe falls short.
        Behavior on x {
            enabled: !swipe.active
            NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
        }
        Behavior on y {
            NumberAnimation { duration: root.model.slideMs; easing.type: Easing.OutCirc }
        }

        ZeltoIcon {
            id: icon
            name: root.iconName
            size: 22
            x: 14
            anchors.verticalCenter: parent.verticalCenter

            SequentialAnimation on scale {
                running: root.model.showing
                loops: Animation.Infinite
                NumberAnimation { from: 1; to: 1.2; duration: 600; easing.type: Easing.InOutSine }
                NumberAnimation { from: 1.2; to: 1; duration: 600; easing.type: Easing.InOutSine }
            }
        }
        Text {
            id: text
            objectName: "message"
            anchors.left: icon.right
            anchors.leftMargin: 12
            anchors.right: close.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: root.model.message
            color: "white"
            font.pixelSize: 13
            wrapMode: Text.WordWrap
        }

        ZeltoRoundButton {
            id: close
            objectName: "closeNotice"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            size: 14
            onClicked: root.model.dismiss()
        }

        DragHandler {
            id: swipe
            target: null
            yAxis.enabled: false
            onActiveChanged: {
                if (!active && Math.abs(translation.x) > bar.width / 3)
                    root.model.dismiss()
            }
        }
    }
}
