import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The side player, fed by the side panel's state: the up-next list, or the lyrics of a track.
ZeltoSidePlayer {
    id: root
    objectName: "sidePlayer"

    readonly property ZeltoSidePlayerCubit side: Zelto.sidePlayer
    readonly property bool lyricsState: side.status === ZeltoSidePlayerCubit.Lyrics
    readonly property bool trackState: lyricsState || side.status === ZeltoSidePlayerCubit.NoLyrics
    readonly property var nowPlaying: Zelto.audio.lastNowPlaying

    currentIndex: Zelto.player.currentIndex
    playlist: side.playlist
    albumArtUrl: trackState ? (side.track ? side.track.albumArtUrl : "")
                            : (nowPlaying ? nowPlaying.albumArtUrl : "")
    lyrics: lyricsState ? lyricsView : null
    lyricsOrigin: lyricsState ? side.lyricsOrigin : ""
    onReorder: (from, to) => Zelto.playlist.moveTrack(from, to)
    onRowMenuRequested: track => {
        upNextMenu.track = track
        upNextMenu.popup()
    }

    Menu {
        id: upNextMenu
        objectName: "upNextMenu"
        property var track
        background: ZeltoMenuBackground {}
        delegate: ZeltoMenuEntry { iconName: "music_list" }
        AddToPlaylistMenu { track: upNextMenu.track }
    }

    Component {
        id: lyricsView
        TimedLyrics {
            text: root.side.lyricsText
        }
    }
}
