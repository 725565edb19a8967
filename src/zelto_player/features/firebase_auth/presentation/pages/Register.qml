import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The "register" panel: full name, e-mail, password, submit.
Flickable {
    id: root
    objectName: "registerPanel"

    contentHeight: form.implicitHeight + 20
    clip: true

    function submit() { Zelto.auth.registerUser(fullName.text, email.text, password.text) }

    // The account exists: its password is not kept in the form.
    Connections {
        target: Zelto.auth
        function onRegistered() { password.field.clear() }
    }

    Column {
        id: form
        width: root.width
        spacing: 14
        topPadding: 20

        AuthField {
            id: fullName
            width: parent.width
            caption: "full name"
            hint: "full name"
            iconName: "person"
        }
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
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: "by clicking submit, i accept all terms and conditions. i agree to zeltomusic privacy policy"
            color: ZeltoTheme.subtitleFontStyle.color
            font: ZeltoTheme.subtitleFontStyle.font
        }
        ZeltoIconButton {
            objectName: "registerSubmit"
            label: "submit"
            onTapped: root.submit()
        }
    }
}
