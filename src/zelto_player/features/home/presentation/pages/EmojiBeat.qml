pragma Singleton
import QtQuick
import ZeltoMusic

// The one clock every animated emoji bounces to. Emojis share its ticks, so however many are
// watching, the window redraws at most 20 times a second, and only during a bounce: a bounce
// of 0.6 s, then a rest of 5.4 s. A software-rendered window pays for every frame in full, so
// the rests keep a window left in front of the user almost as quiet as an idle one. Nothing
// ticks while no emoji can be seen or the desktop asks for less motion.
QtObject {
    id: beat

    // 0 to 1 over one bounce; 0 while resting.
    property real phase: 0
    // Emojis that are on screen, in view, in a window in front of the user.
    property int watchers: 0
    readonly property bool running: watchers > 0 && !Zelto.motion.reduced
    property bool _bouncing: true

    readonly property Timer ticker: Timer {
        interval: 50
        repeat: true
        running: beat.running && beat._bouncing
        onTriggered: {
            const next = beat.phase + interval / 600
            beat.phase = next >= 1 ? 0 : next
            beat._bouncing = next < 1
        }
    }
    readonly property Timer rest: Timer {
        interval: 5400
        running: beat.running && !beat._bouncing
        onTriggered: beat._bouncing = true
    }
}
