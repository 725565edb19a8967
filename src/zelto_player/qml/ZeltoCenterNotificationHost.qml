import QtQuick
import zelto_player_ui
import ZeltoMusic

// Shows each published centre notice in the middle of the window; it fades after a second.
// The notice is loaded by its address on the first one published: most sessions never raise it,
// and it brings the blur effects with it.
Loader {
    id: root

    function ensureNotice() {
        if (!item)
            setSource("qrc:/zelto_player_ui/widgets/ZeltoCenterNotification.qml",
                      { objectName: "centerNotification", shown: false })
    }

    Connections {
        target: Zelto.centerNotifications
        function onNotification(message, visible) {
            root.ensureNotice()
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
