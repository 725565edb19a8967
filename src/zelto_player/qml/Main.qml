import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The root of the app: the global look, the main screen and the floating notices. Shown by
// the app where it stood last time; this size is asked for on a first start, and cut down to
// fit the screen.
ApplicationWindow {
    id: window
    objectName: "zeltoMainWindow"

    width: 1280
    height: 800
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

    KeyringNoticeBar {
        id: keyringNotice
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }

    LayoutRenderPage {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: keyringNotice.bottom
        anchors.bottom: parent.bottom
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

    // The text field that has the keyboard, if any: notices keep clear of it.
    readonly property Item typingField: activeFocusItem instanceof TextInput
                                        || activeFocusItem instanceof TextEdit ? activeFocusItem : null

    ZeltoSnackbarView {
        model: Zelto.snackbar
        z: 1000
        bottomInset: layout.coveredBottom
        keepClear: window.typingField
                   ? window.typingField.mapToItem(window.contentItem, 0, 0, window.typingField.width,
                                                  window.typingField.height)
                   : Qt.rect(0, 0, 0, 0)
    }
}
