import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The playlist drawer: a floating cover header and fifty placeholder entries.
ZeltoListView {
    id: root
    objectName: "playListPage"

    readonly property real windowHeight: Window.height
    readonly property var placeholderTrack: ({ title: "nova rae, orin vale, the lanterns & mika sol - let it play",
                                               composer: "nova rae", durationMs: 1000 })

    clip: true
    boundsBehavior: Flickable.DragAndOvershootBounds
    headerPositioning: ListView.PullBackHeader
    model: 50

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
            AnimatedEmoji { text: "\u{1F973}"; font.pixelSize: 90 }
            Text { text: "party musics"; color: "white"; font.pixelSize: 28; font.weight: Font.Black }
            Text {
                text: "20 musics"
                color: ZeltoTheme.subtitleFontStyle.color
                font: ZeltoTheme.subtitleFontStyle.font
            }
            ZeltoIconButton { label: "shuffle play" }
        }
    }

    delegate: ZeltoMusicInfoWithAlbumArt {
        width: root.width
        title: root.placeholderTrack.title
        composer: root.placeholderTrack.composer
        durationMs: root.placeholderTrack.durationMs
    }
    add: Transition {
        NumberAnimation { property: "scale"; from: 0; to: 1; easing.type: Easing.InOutQuad }
    }
}
