import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The library screen: its four views and a search field.
Flickable {
    id: root
    objectName: "libraryPage"

    readonly property var tabs: ["musics", "artists", "albums", "playlists"]

    contentHeight: Math.max(height + 1, column.implicitHeight + 40)
    clip: true

    Column {
        id: column
        x: 20
        y: 20
        width: root.width - 40
        spacing: 16

        Flow {
            width: parent.width
            spacing: 16
            layoutDirection: Qt.RightToLeft

            ZeltoTextField {
                objectName: "librarySearch"
                width: 350
            }
            Row {
                spacing: 6
                Repeater {
                    model: root.tabs
                    delegate: Rectangle {
                        required property string modelData
                        width: label.implicitWidth + 20
                        height: 32
                        radius: 16
                        color: hover.hovered ? ZeltoTheme.glassColor : "transparent"
                        Text {
                            id: label
                            anchors.centerIn: parent
                            text: parent.modelData
                            color: "white"
                        }
                        HoverHandler { id: hover }
                    }
                }
            }
        }

        Item {
            objectName: "libraryContent"
            width: parent.width
            height: 1
            readonly property int libraryStatus: Zelto.library.status
            onLibraryStatusChanged: console.debug("library status", libraryStatus)
        }
    }
}
