import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The "login" panel: e-mail, password, submit.
Flickable {
    id: root
    objectName: "loginPanel"

    contentHeight: form.implicitHeight + 20
    clip: true

    function submit() { Zelto.auth.login(email.text, password.text) }
    // A new account's address, ready to sign in with.
    function prefill(address) {
        email.field.text = address
        password.field.clear()
        password.field.forceActiveFocus()
    }

    Column {
        id: form
        width: root.width
        spacing: 14
        topPadding: 20

        AuthField {
            id: email
            width: parent.width
            caption: "email"
            hint: "email"
            iconName: "mail"
        }
        AuthField {
            id: password
            width: parent.width
            caption: "password"
            hint: "password"
            iconName: "lock"
            obscure: true
            onSubmitted: root.submit()
        }
        CheckBox {
            checked: true
            // Always ticked: sign-in is remembered in any case.
            onToggled: checked = true
            text: "keep me logged in"
        }
        ZeltoIconButton {
            objectName: "loginSubmit"
            label: "submit"
            onTapped: root.submit()
        }
        Text {
            objectName: "forgotPassword"
            text: "forgot password?"
            color: ZeltoTheme.subtitleFontStyle.color
            TapHandler {
                cursorShape: Qt.PointingHandCursor
                onTapped: Zelto.auth.forgotPassword(email.text)
            }
        }
    }
}
