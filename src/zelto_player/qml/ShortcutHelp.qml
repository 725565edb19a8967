import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui

// The keyboard's shortcuts, opened with F1.
Popup {
    id: root

    readonly property var shortcuts: [
        { keys: "Space", action: "play or pause" },
        { keys: "← / →", action: "back or ahead 5 seconds" },
        { keys: "Ctrl+← / Ctrl+→", action: "previous or next track" },
        { keys: "media keys", action: "play, pause, previous, next" },
        { keys: "Ctrl+F", action: "search music" },
        { keys: "↑", action: "what's playing" },
        { keys: "F1", action: "this help" }
    ]

    modal: true
    // Escape closes it.
    focus: true
    padding: 20
    background: Rectangle {
        radius: 14
        color: ZeltoTheme.baseColor
        border.color: ZeltoTheme.glassColor
    }

    Column {
        objectName: "shortcutHelp"
        spacing: 10
        Text {
            text: "keyboard shortcuts"
            color: "white"
            font.bold: true
            font.pixelSize: 16
        }
        Grid {
            columns: 2
            columnSpacing: 24
            rowSpacing: 6
            Repeater {
                model: root.shortcuts.length * 2
                delegate: Text {
                    required property int index
                    readonly property var entry: root.shortcuts[Math.floor(index / 2)]
                    text: index % 2 === 0 ? entry.keys : entry.action
                    color: index % 2 === 0 ? "white" : ZeltoTheme.subtitleFontStyle.color
                    font.pixelSize: 13
                }
            }
        }
    }
}
