import QtQuick
import zelto_player_ui
import ZeltoMusic

// Shows each published centre notice in the middle of the window; it fades after a second.
// The notice is built on the first one published: most sessions never raise it.
Loader {
    id: root

    active: false
    sourceComponent: ZeltoCenterNotification {
        objectName: "centerNotification"
        shown: false
    }

    Connections {
        target: Zelto.centerNotifications
        function onNotification(message, visible) {
            root.active = true
            root.item.message = message
            root.item.shown = visible
            hideTimer.restart()
        }
    }
    Timer {
        id: hideTimer
        interval: 1000
        onTriggered: root.item.shown = false
    }
}
