import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui

// The kit's text field. Obscured, it shows one "•" per character and never copies or cuts,
// so a secret cannot leave it through the clipboard; paste still works.
TextField {
    id: root

    property string hint: "search music, artist, playlist, album"
    property string iconName: "search"
    property bool obscure: false

    // Named so as not to shadow TextInput's own `accepted`.
    signal submitted(string text)

    implicitWidth: 300
    implicitHeight: 40
    leftPadding: 36
    rightPadding: 10
    color: "white"
    font.pixelSize: 12
    placeholderText: hint
    placeholderTextColor: ZeltoTheme.subtitleFontStyle.color
    selectionColor: Qt.rgba(1, 1, 1, 0.3)
    selectByMouse: true
    echoMode: obscure ? TextInput.Password : TextInput.Normal
    passwordCharacter: "•"
    inputMethodHints: obscure ? Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                              : Qt.ImhNone
    verticalAlignment: TextInput.AlignVCenter

    onAccepted: submitted(text)

    // The password echo mode already keeps the text off the clipboard; the shortcuts and the
    // menu are refused as well so nothing suggests otherwise.
    Keys.onShortcutOverride: event => event.accepted = obscure && (event.matches(StandardKey.Copy)
                                                                   || event.matches(StandardKey.Cut))
    Keys.onPressed: event => {
        if (obscure && (event.matches(StandardKey.Copy) || event.matches(StandardKey.Cut)))
            event.accepted = true
    }

    background: Rectangle {
        radius: 10
        color: ZeltoTheme.glassColor
        border.color: root.activeFocus ? Qt.rgba(1, 1, 1, 0.35) : ZeltoTheme.glassColor
        border.width: 1

        ZeltoIcon {
            name: root.iconName
            size: 15
            x: 12
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (eventPoint, button) => {
            selectionMenu.popup()
        }
    }

    Menu {
        id: selectionMenu
        objectName: "selectionMenu"

        MenuItem {
            objectName: "copyItem"
            text: "copy"
            enabled: !root.obscure && root.selectedText.length > 0
            onTriggered: root.copy()
        }
        MenuItem {
            objectName: "cutItem"
            text: "cut"
            enabled: !root.obscure && root.selectedText.length > 0 && !root.readOnly
            onTriggered: root.cut()
        }
        MenuItem {
            objectName: "pasteItem"
            text: "paste"
            enabled: root.canPaste
            onTriggered: root.paste()
        }
        MenuItem {
            objectName: "selectAllItem"
            text: "select all"
            onTriggered: root.selectAll()
        }
    }
}
