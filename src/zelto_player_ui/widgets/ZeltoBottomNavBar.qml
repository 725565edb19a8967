import QtQuick
import zelto_player_ui

// The bottom navigation of the narrow arrangement: white icon for the selected page, faded
// icons for the others.
Rectangle {
    id: root

    // The pages to offer, in order: [{ name, icon }].
    property var pages: []
    property int selectedIndex: 0

    signal selected(int index)

    implicitHeight: 60
    color: ZeltoTheme.baseColor

    Row {
        anchors.fill: parent

        Repeater {
            model: root.pages
            delegate: Item {
                objectName: "bottomItem_" + index
                readonly property alias icon: icon
                width: root.width / Math.max(1, root.pages.length)
                height: root.height

                Rectangle {
                    id: ring
                    anchors.centerIn: icon
                    width: 22
                    height: width
                    radius: width / 2
                    color: "transparent"
                    border.color: "grey"
                    border.width: 2
                    opacity: 0
                }
                ZeltoIcon {
                    id: icon
                    objectName: "icon"
                    name: modelData.icon
                    size: 22
                    y: 8
                    anchors.horizontalCenter: parent.horizontalCenter
                    opacity: index === root.selectedIndex ? 1 : 0.3
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: icon.bottom
                    anchors.topMargin: 4
                    text: modelData.name
                    color: "white"
                    font.pixelSize: 11
                }
                ParallelAnimation {
                    id: tapAnimation
                    SequentialAnimation {
                        NumberAnimation { target: icon; property: "scale"; to: 1.3; duration: 150 }
                        NumberAnimation { target: icon; property: "scale"; to: 1; duration: 150 }
                    }
                    NumberAnimation { target: ring; property: "width"; from: 22; to: 52; duration: 300 }
                    NumberAnimation { target: ring; property: "opacity"; from: 0.8; to: 0; duration: 300 }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        tapAnimation.restart()
                        root.selected(index)
                    }
                }
            }
        }
    }
}
