import QtQuick
import ZeltoMusic

// An emoji that gently bounces, looping, while someone can see it: shown, inside its view
// (`inView`), in the active window, not minimised.
Text {
    id: root

    // Set by a scrolling container while the emoji lies outside its visible area.
    property bool inView: true
    readonly property bool seen: visible && inView && Window.active
                                 && Window.window !== null && Window.window.visibility !== Window.Minimized
    // Whether its clock runs for it: bounces, with rests between them.
    readonly property bool bouncing: _watching && EmojiBeat.running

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
    scale: bouncing ? 1 + 0.12 * Math.sin(Math.PI * EmojiBeat.phase) : 1

    onSeenChanged: _watch(seen)
    Component.onCompleted: _watch(seen)
    Component.onDestruction: _watch(false)
}
