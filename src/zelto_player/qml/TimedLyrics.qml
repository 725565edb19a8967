import QtQuick
import zelto_player_ui
import ZeltoMusic

// Lyric text, timed lines following the playback position, or "No lyrics" when it has no lines.
Item {
    id: root

    property string text

    ZeltoLyricsView {
        id: view
        objectName: "lyricsView"
        anchors.fill: parent
        lyrics: root.text.toLowerCase()
        positionMs: Zelto.audio.positionMs
        playing: true
        visible: lineCount > 0
    }
    Text {
        anchors.centerIn: parent
        visible: view.lineCount === 0
        text: "No lyrics"
        color: "white"
    }
}
