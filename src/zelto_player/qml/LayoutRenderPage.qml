import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import zelto_player_ui
import ZeltoMusic

// The one screen under the root: the sign-in gate, the signed-in layout with its five pages,
// the player bars, the side player, the playlist drawer, the connection banner and the Up key.
FocusScope {
    id: root

    // Survives signing out and in again: it lives here, not in the signed-in layout.
    property int selectedIndex: 0
    readonly property ZeltoPlayerCubit player: Zelto.player
    readonly property bool hasPlayerBars: player.status !== ZeltoPlayerCubit.Idle

    function openDrawer() { drawer.open() }

    // The window's bottom edge that the signed-in layout's bars take; floating notices stand
    // above it.
    readonly property real coveredBottom: signedIn && gate.item ? gate.item.coveredBottom : 0

    readonly property bool signedIn: Zelto.auth.signedIn
    onSignedInChanged: {
        showAccountPage()
        // The library follows the downloads folder from the moment someone signs in.
        if (signedIn)
            Zelto.library.listenFolderChanges()
    }

    // Each side of the gate is loaded by its address, so that only the types of the side shown
    // are loaded: the sign-in screen comes up without building the signed-in layout's.
    function showAccountPage() {
        gate.setSource(Zelto.accountPage(signedIn), signedIn ? { shell: root } : {})
    }

    Component.onCompleted: {
        showAccountPage()
        Zelto.auth.call()
        Zelto.network.listen()
    }

    // The press and every auto-repeat of the Up arrow raise the centre notice.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Up)
            Zelto.centerNotifications.trigger()
    }

    // Ctrl+F: the stream page's search field takes the keyboard.
    signal searchRequested()

    // The player's keys, listed in the help that F1 opens. A focused text field keeps the keys
    // it types or moves with; the media keys work wherever the focus is.
    Shortcut {
        sequences: ["Space", Qt.Key_MediaTogglePlayPause, Qt.Key_MediaPlay, Qt.Key_MediaPause]
        enabled: root.signedIn && root.hasPlayerBars
        onActivated: root.player.pauseOrResume()
    }
    Shortcut {
        sequences: [Qt.Key_MediaNext, "Ctrl+Right"]
        enabled: root.signedIn && root.hasPlayerBars
        onActivated: root.player.playNext()
    }
    Shortcut {
        sequences: [Qt.Key_MediaPrevious, "Ctrl+Left"]
        enabled: root.signedIn && root.hasPlayerBars
        onActivated: root.player.playPrevious()
    }
    Shortcut {
        sequence: "Right"
        enabled: root.signedIn && root.hasPlayerBars
        onActivated: root.player.seekTo(Zelto.audio.positionMs + 5000)
    }
    Shortcut {
        sequence: "Left"
        enabled: root.signedIn && root.hasPlayerBars
        onActivated: root.player.seekTo(Math.max(0, Zelto.audio.positionMs - 5000))
    }
    Shortcut {
        sequence: StandardKey.Find
        enabled: root.signedIn
        onActivated: {
            root.selectedIndex = ZeltoPageTable.pages.findIndex(page => page.name === "stream")
            Qt.callLater(root.searchRequested)
        }
    }
    Shortcut {
        sequences: [StandardKey.HelpContents, "?"]
        onActivated: shortcutHelp.open()
    }

    ShortcutHelp {
        id: shortcutHelp
        anchors.centerIn: parent
    }

    Loader {
        id: gate
        objectName: "accountGate"
        anchors.fill: parent
    }

    Drawer {
        id: drawer
        objectName: "playlistDrawer"
        edge: Qt.LeftEdge
        width: root.width / 1.3
        height: root.height
        background: Rectangle { color: ZeltoTheme.baseColor }
        // Built the first time the drawer opens, then kept with its scroll position.
        Loader {
            anchors.fill: parent
            active: drawer.position > 0 || item !== null
            source: Qt.resolvedUrl("../features/playlist/presentation/pages/PlayListPage.qml")
        }
    }

    ZeltoCenterNotificationHost {
        anchors.centerIn: parent
    }

    Rectangle {
        objectName: "connectionBanner"
        width: root.width
        height: 20
        z: 900
        color: "red"
        visible: Zelto.network.disconnected
        Text {
            anchors.centerIn: parent
            text: "whoopsie connection dropped! 😭"
            color: "white"
            font.bold: true
            font.pixelSize: 11
        }
    }
}
