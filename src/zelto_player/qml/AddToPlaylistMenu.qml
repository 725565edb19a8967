import QtQuick
import QtQuick.Controls.Basic
import ZeltoMusic

// A sub-menu listing the user's playlists; choosing one adds the track to it.
Menu {
    id: root
    objectName: "addToPlaylistMenu"

    property var track

    title: "add to playlist"
    background: ZeltoMenuBackground {}

    Instantiator {
        model: Zelto.playlists.playlists
        delegate: ZeltoMenuEntry {
            required property var playlistId
            required property string name
            required property string emoji
            objectName: "addTo:" + name
            iconName: "music_list"
            text: emoji + " " + name
            onTriggered: Zelto.playlists.add(playlistId, root.track)
        }
        onObjectAdded: (index, entry) => root.insertItem(index, entry)
        onObjectRemoved: (index, entry) => root.removeItem(entry)
    }
}
