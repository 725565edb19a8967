import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui

// A "more" button that opens a small menu of the entries declared inside it.
ZeltoRoundButton {
    id: root

    default property alias entries: menu.contentData
    property real menuOffsetX: 0
    property real menuOffsetY: 0
    readonly property alias menu: menu

    iconName: "more_horizontal"
    size: 22
    tip: "more"
    onClicked: menu.popup(root, menuOffsetX, root.height + menuOffsetY)

    Menu {
        id: menu
        background: ZeltoMenuBackground {}
        // Also makes the entry that opens a sub-menu.
        delegate: ZeltoMenuEntry { iconName: "music_list" }
    }
}
