import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui

// The app's track row without its menu, whose playlists this stand-in module has none of; the
// row's own entries are kept for the cases to trigger.
ZeltoMusicInfoWithAlbumArt {
    property var rowTrack
    property list<MenuItem> menuEntries
}
