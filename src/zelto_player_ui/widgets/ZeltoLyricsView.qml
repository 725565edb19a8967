import QtQuick
import zelto_player_ui

// Lyric lines, centred. Timed lines ("[MM:SS.CC]words") follow the position: the line at the
// position is drawn in the sung-line style, filled from left to right as it plays, and scrolled
// to the middle. Text without any timed line is untimed lyrics: every line of it, plain, never
// highlighted and scrolled only by hand.
ListView {
    id: root

    property string lyrics
    property real positionMs: 0
    property bool playing: true
    property QtObject ui: ZeltoLyricsUI

    // Each line as { timeMs, text }; timeMs is -1 for the lines of untimed lyrics.
    readonly property var lines: _parse(lyrics)
    readonly property int lineCount: lines.length
    readonly property bool timed: lineCount > 0 && lines[0].timeMs >= 0
    readonly property int currentLine: timed ? _lineAt(positionMs) : -1

    function _parse(text) {
        const pattern = /^\s*\[(\d+):(\d{1,2})(?:[.:](\d{1,3}))?\](.*)$/
        const all = (text || "").split(/\r?\n/)
        const parsed = []
        for (const raw of all) {
            const m = pattern.exec(raw)
            if (!m)
                continue
            const fraction = m[3] ? Number((m[3] + "00").slice(0, 3)) : 0
            parsed.push({
                timeMs: (Number(m[1]) * 60 + Number(m[2])) * 1000 + fraction,
                text: m[4].trim()
            })
        }
        if (parsed.length > 0)
            return parsed.sort((a, b) => a.timeMs - b.timeMs)
        const plain = all.map(line => line.trim())
        while (plain.length > 0 && plain[0] === "")
            plain.shift()
        while (plain.length > 0 && plain[plain.length - 1] === "")
            plain.pop()
        return plain.map(line => ({ timeMs: -1, text: line }))
    }

    function _lineAt(ms) {
        let found = -1
        for (let i = 0; i < lines.length && lines[i].timeMs <= ms; ++i)
            found = i
        return found
    }

    // How far the sung line has played, from 0 to 1.
    function _progress(i) {
        if (i < 0 || i >= lines.length)
            return 0
        const end = i + 1 < lines.length ? lines[i + 1].timeMs : lines[i].timeMs + 4000
        const span = Math.max(1, end - lines[i].timeMs)
        return Math.max(0, Math.min(1, (positionMs - lines[i].timeMs) / span))
    }

    model: lines
    currentIndex: currentLine
    spacing: ui.lineSpacing
    interactive: !playing || !timed
    highlightRangeMode: timed ? ListView.ApplyRange : ListView.NoHighlightRange
    preferredHighlightBegin: height / 2 - 20
    preferredHighlightEnd: height / 2 + 20
    highlightMoveDuration: 300
    clip: true

    delegate: Item {
        readonly property bool sung: index === root.currentLine
        readonly property var sungStyle: root.ui.getPlayingMainTextStyle()
        width: root.width
        height: Math.max(plain.implicitHeight, sungText.implicitHeight)

        Text {
            id: plain
            objectName: "lineText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: modelData.text
            color: root.ui.otherLineColor
            font.pixelSize: sung ? sungStyle.pixelSize : root.ui.otherLinePixelSize
            font.weight: sung ? sungStyle.weight : Font.Normal
            font.letterSpacing: sung ? sungStyle.letterSpacing : 0
        }
        Item {
            visible: sung
            x: (parent.width - sungText.contentWidth) / 2
            width: sungText.contentWidth * root._progress(index)
            height: parent.height
            clip: true

            Text {
                id: sungText
                objectName: "sungLine"
                x: -parent.x
                width: plain.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: modelData.text
                color: sungStyle.color
                font.pixelSize: sungStyle.pixelSize
                font.weight: sungStyle.weight
                font.letterSpacing: sungStyle.letterSpacing
            }
        }
    }
}
