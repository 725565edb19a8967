import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui

// The side navigation of the wide arrangements: title, page entries, and the user area.
Rectangle {
    id: root

    // The pages to offer, in order: [{ name, icon }].
    property var pages: []
    property int selectedIndex: 0
    property string title
    property string userName
    property Component moreControl: null

    signal selected(string name)

    readonly property string selectedName: pages && selectedIndex >= 0
                                           && selectedIndex < pages.length
                                           ? pages[selectedIndex].name : ""

    implicitWidth: 250
    color: ZeltoTheme.baseColor

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: ZeltoTheme.glassColor
    }

    Column {
        x: 20
        y: 24
        spacing: 6

        Text {
            objectName: "title"
            bottomPadding: 18
            text: root.title
            color: "white"
            font.pixelSize: 28
            font.weight: 900
        }
        Repeater {
            model: root.pages
            delegate: ItemDelegate {
                objectName: "navItem_" + modelData.name
                readonly property bool highlighted_: modelData.name === root.selectedName
                width: 180
                height: 44
                hoverEnabled: true
                onClicked: root.selected(modelData.name)

                background: Rectangle {
                    radius: 10
                    color: parent.highlighted_ || parent.hovered ? ZeltoTheme.glassColor
                                                                 : "transparent"
                }
                contentItem: Row {
                    spacing: 14
                    leftPadding: 6
                    ZeltoIcon {
                        name: modelData.icon
                        size: 22
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: modelData.name
                        color: "white"
                        font.pixelSize: 15
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }

    Column {
        objectName: "userDetail"
        anchors.bottom: parent.bottom
        width: parent.width - 1

        Rectangle {
            width: parent.width
            height: 1
            color: ZeltoTheme.glassColor
        }
        Item {
            width: parent.width
            height: 64

            Column {
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.right: more.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Text {
                    objectName: "userName"
                    width: parent.width
                    text: root.userName.toLowerCase()
                    color: "white"
                    font.pixelSize: 15
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "premiumLabel"
                    text: "premium"
                    color: "white"
                    font.pixelSize: 12
                }
            }
            Loader {
                id: more
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: root.moreControl
            }
        }
    }
}
