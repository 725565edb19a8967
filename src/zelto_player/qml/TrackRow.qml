import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// A track row of any list. Its "...", a right click or a long press opens its menu: "add to
// playlist", then the row's own `menuEntries`. The menu is made the first time it is asked for, so a long
// list holds no menus.
ZeltoMusicInfoWithAlbumArt {
    id: row

    property var rowTrack
    property list<MenuItem> menuEntries
    property Menu menu: null

    function openMenu() {
        if (!menu) {
            menu = menuComponent.createObject(row)
            for (let i = 0; i < menuEntries.length; ++i)
                menu.addItem(menuEntries[i])
        }
        menu.popup()
    }

    hasMenu: true
    onPressedAndHeld: openMenu()
    onMenuRequested: openMenu()

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: row.openMenu()
    }
    Component {
        id: menuComponent
        Menu {
            objectName: "trackRowMenu"
            background: ZeltoMenuBackground {}
            // Also makes the entry that opens a sub-menu.
            delegate: ZeltoMenuEntry { iconName: "music_list" }
            AddToPlaylistMenu { track: row.rowTrack }
        }
    }
}
