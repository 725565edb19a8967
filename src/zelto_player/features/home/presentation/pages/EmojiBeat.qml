pragma Singleton
import QtQuick
import ZeltoMusic

// The one clock every animated emoji bounces to. Emojis share its ticks, so however many are
// watching the window redraws 20 times a second, and not at all while none can be seen or the
// desktop asks for less motion.
QtObject {
    id: beat

    // 0 to 1 over one bounce.
    property real phase: 0
    // Emojis that are on screen, in view, in a window in front of the user.
    property int watchers: 0
    readonly property bool running: ticker.running

    readonly property Timer ticker: Timer {
        interval: 50
        repeat: true
        running: beat.watchers > 0 && !Zelto.motion.reduced
        onTriggered: beat.phase = (beat.phase + interval / 1200) % 1
    }
}
