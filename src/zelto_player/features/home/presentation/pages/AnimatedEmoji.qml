import QtQuick
import ZeltoMusic

// An emoji that gently bounces, looping, while it is on screen.
Text {
    id: root

    // Whether this emoji currently counts among the beat's watchers.
    property bool _watching: false

    function _watch(on) {
        if (on === _watching)
            return
        _watching = on
        EmojiBeat.watchers += on ? 1 : -1
    }

    font.family: "Noto Color Emoji"
    horizontalAlignment: Text.AlignHCenter
    // Up by an eighth and back, eased at both ends.
    scale: _watching ? 1 + 0.12 * Math.sin(Math.PI * EmojiBeat.phase) : 1

    onVisibleChanged: _watch(visible)
    Component.onCompleted: _watch(visible)
    Component.onDestruction: _watch(false)
}
