import QtQuick
import zelto_player_ui
import ZeltoMusic

// Shows each published centre notice in the middle of the window; it fades after a second.
ZeltoCenterNotification {
    id: root
    objectName: "centerNotification"

    message: "volume up"
    shown: false
    visible: opacity > 0

    Connections {
        target: Zelto.centerNotifications
        function onNotification(message, visible) {
            root.message = message
            root.shown = visible
            hideTimer.restart()
        }
    }
    Timer {
        id: hideTimer
        interval: 1000
        onTriggered: root.shown = false
    }
}
