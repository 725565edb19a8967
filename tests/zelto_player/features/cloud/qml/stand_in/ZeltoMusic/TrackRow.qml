import QtQuick
import zelto_player_ui

// The app's track row without its menu, whose playlists this stand-in module has none of.
ZeltoMusicInfoWithAlbumArt {
    property var rowTrack
}
