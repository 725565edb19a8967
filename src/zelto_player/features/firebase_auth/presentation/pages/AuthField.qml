import QtQuick
import zelto_player_ui

// A caption above a kit text field, as the sign-in panels lay them out.
Column {
    id: root

    property alias caption: label.text
    property alias field: input
    property alias hint: input.hint
    property alias iconName: input.iconName
    property alias obscure: input.obscure
    readonly property alias text: input.text

    signal submitted(string text)

    spacing: 6
    Text {
        id: label
        color: "white"
        font.pixelSize: 13
    }
    ZeltoTextField {
        id: input
        objectName: "field:" + root.caption
        width: root.width
        onSubmitted: text => root.submitted(text)
    }
}
