pragma Singleton
import QtQuick

// The one clock every animated emoji bounces to. Emojis share its ticks, so however many are on
// screen the window redraws 20 times a second, and not at all while none is shown.
QtObject {
    id: beat

    // 0 to 1 over one bounce.
    property real phase: 0
    property int watchers: 0

    readonly property Timer ticker: Timer {
        interval: 50
        repeat: true
        running: beat.watchers > 0
        onTriggered: beat.phase = (beat.phase + interval / 1200) % 1
    }
}
