import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui

// The content page of the gallery: rows, fields, buttons, glass and lyrics.
Rectangle {
    id: root

    property var tracks: []
    property Component lyrics
    property real positionMs: 0

    color: ZeltoTheme.baseColor

    Image {
        // A busy backdrop so the frosted panels show their blur.
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: 420
        height: 420
        source: ZeltoTheme.panelPlaceholderImage
        sourceSize: Qt.size(420, 420)
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 160
        clip: true

        Column {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 14

            Text { text: "stream"; color: "white"; font.pixelSize: 22; font.bold: true }
            ZeltoTextField { width: Math.min(parent.width, 420) }
            ZeltoTextField {
                width: Math.min(parent.width, 420)
                hint: "password"
                iconName: "logout"
                obscure: true
                text: "secret"
            }
            Repeater {
                model: root.tracks
                delegate: ZeltoMusicInfoWithAlbumArt {
                    width: column.width
                    title: modelData.title
                    composer: modelData.composer
                    durationMs: modelData.durationMs
                    albumArtUrl: modelData.albumArtUrl
                }
            }
            Flow {
                width: parent.width
                spacing: 12
                ZeltoIconButton { label: "choose folder" }
                ZeltoIconButton { label: "connect google drive"; fill: "#084702" }
            }
            Flow {
                width: parent.width
                spacing: 16
                ZeltoCenterNotification { message: "volume up" }
                Loader {
                    width: 300
                    height: 200
                    sourceComponent: root.lyrics
                }
            }
        }
    }
}
