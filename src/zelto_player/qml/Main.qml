import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import zelto_player_ui
import ZeltoMusic

// The root of the app: the global look, the main screen and the floating notices.
ApplicationWindow {
    id: window
    objectName: "zeltoMainWindow"

    width: 1280
    height: 800
    visible: true
    title: " zeltomusic - your music across every device"
    color: ZeltoTheme.baseColor
    font.family: ZeltoTheme.fontFamily

    palette {
        window: ZeltoTheme.baseColor
        base: ZeltoTheme.baseColor
        windowText: "white"
        text: "white"
        buttonText: "white"
        button: ZeltoTheme.baseColor
        highlight: Qt.rgba(1, 1, 1, 0.2)
        toolTipBase: ZeltoTheme.baseColor
        toolTipText: "white"
    }

    Component.onCompleted: {
        x = Screen.virtualX + (Screen.width - width) / 2
        y = Screen.virtualY + (Screen.height - height) / 2
    }

    LayoutRenderPage {
        id: layout
        anchors.fill: parent
        focus: true
    }

    // Music files or YouTube addresses dropped on the window play.
    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: drop => {
            Zelto.opener.open(drop.urls.map(address => address.toString()))
            drop.acceptProposedAction()
        }
    }

    UploadProgressNotice {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        z: 999
    }

    ZeltoSnackbarView {
        model: Zelto.snackbar
        z: 1000
    }
}
