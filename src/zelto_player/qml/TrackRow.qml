import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// A track row of any list. A right click or a long press opens its menu: "add to playlist",
// then the entries declared inside the row.
ZeltoMusicInfoWithAlbumArt {
    id: row

    property var rowTrack
    default property alias menuEntries: menu.contentData
    readonly property alias menu: menu

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }
    TapHandler {
        onLongPressed: menu.popup()
    }
    Menu {
        id: menu
        objectName: "trackRowMenu"
        background: ZeltoMenuBackground {}
        // Also makes the entry that opens a sub-menu.
        delegate: ZeltoMenuEntry { iconName: "music_list" }
        AddToPlaylistMenu { track: row.rowTrack }
    }
}
