import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls
import zelto_player_ui
import ZeltoMusic

// The playlist drawer: a floating cover header with the opened playlist's emoji, name, count
// and "shuffle play", then its tracks. Each row can be moved or taken out; the header's menu
// renames or deletes the playlist.
ZeltoListView {
    id: root
    objectName: "playListPage"

    readonly property real windowHeight: Window.height
    readonly property PlaylistShelf shelf: Zelto.playlists

    clip: true
    boundsBehavior: Flickable.DragAndOvershootBounds
    headerPositioning: ListView.PullBackHeader
    model: shelf.openedTracks
    // A row taken out goes with its menu and the keyboard focus: the list takes the focus back,
    // so that Escape still closes the drawer.
    onCountChanged: if (visible) forceActiveFocus()

    header: Item {
        width: root.width
        height: root.windowHeight / 3 + 50
        z: 2
        SideArt {
            width: root.Window.width
            height: root.windowHeight / 3
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.54) }
                    GradientStop { position: 1; color: ZeltoTheme.baseColor }
                }
            }
        }
        Column {
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: 20
            spacing: 4
            AnimatedEmoji { text: root.shelf.openedEmoji; font.pixelSize: 90 }
            Text {
                objectName: "playlistName"
                text: root.shelf.openedName + " musics"
                color: "white"
                font.pixelSize: 28
                font.weight: Font.Black
            }
            Text {
                objectName: "playlistCount"
                text: root.count + " musics"
                color: ZeltoTheme.subtitleFontStyle.color
                font: ZeltoTheme.subtitleFontStyle.font
            }
            Row {
                spacing: 10
                ZeltoIconButton {
                    objectName: "shufflePlay"
                    label: "shuffle play"
                    onTapped: root.shelf.shufflePlay()
                }
                ZeltoMoreMenu {
                    objectName: "playlistMore"
                    anchors.verticalCenter: parent.verticalCenter
                    ZeltoMenuEntry {
                        iconName: "edit"
                        text: "rename playlist"
                        onTriggered: renameDialog.open()
                    }
                    ZeltoMenuEntry {
                        iconName: "delete"
                        text: "delete playlist"
                        onTriggered: root.shelf.remove(root.shelf.openedId)
                    }
                }
            }
        }
    }

    delegate: TrackRow {
        id: row
        required property var track
        required property int index
        objectName: "playlistRow"
        width: root.width
        rowTrack: track
        albumArtUrl: track.albumArtUrl
        title: track.title
        composer: track.composer
        durationMs: track.durationMs
        onTapped: root.shelf.playEntry(index)
        menuEntries: [
            ZeltoMenuEntry {
                iconName: "arrow_upward"
                text: "move up"
                enabled: row.index > 0
                onTriggered: root.shelf.moveEntry(row.index, row.index - 1)
            },
            ZeltoMenuEntry {
                iconName: "arrow_downward"
                text: "move down"
                enabled: row.index < root.count - 1
                onTriggered: root.shelf.moveEntry(row.index, row.index + 1)
            },
            ZeltoMenuEntry {
                iconName: "delete"
                text: "remove from playlist"
                onTriggered: root.shelf.removeEntry(row.index)
            }
        ]
    }
    add: Transition {
        NumberAnimation { property: "scale"; from: 0; to: 1; easing.type: Easing.InOutQuad }
    }

    Popup {
        id: renameDialog
        objectName: "renamePlaylistDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 320
        modal: true
        padding: 20
        background: Rectangle { color: ZeltoTheme.baseColor; radius: 12 }
        onOpened: nameField.text = root.shelf.openedName
        Column {
            width: parent.width
            spacing: 10
            Text { text: "rename playlist"; color: "white"; font.pixelSize: 18; font.weight: Font.Black }
            ZeltoTextField {
                id: nameField
                objectName: "renamePlaylistField"
                width: parent.width
                hint: "playlist name"
                iconName: "info"
                onSubmitted: renameButton.tapped()
            }
            ZeltoIconButton {
                id: renameButton
                objectName: "renamePlaylistSave"
                label: "save"
                onTapped: {
                    root.shelf.rename(root.shelf.openedId, nameField.text)
                    renameDialog.close()
                }
            }
        }
    }
}
