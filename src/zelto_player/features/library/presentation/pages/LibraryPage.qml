import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The library screen: its four views, a search field, and the tracks of the music folders.
Item {
    id: root
    objectName: "libraryPage"

    readonly property var tabs: ["musics", "artists", "albums", "playlists"]
    readonly property LibraryBrowser browser: Zelto.libraryBrowser
    readonly property int libraryStatus: Zelto.library.status

    onLibraryStatusChanged: console.debug("library status", libraryStatus)

    Column {
        id: header
        x: 20
        y: 20
        width: root.width - 40
        spacing: 12

        Flow {
            width: parent.width
            spacing: 16
            layoutDirection: Qt.RightToLeft

            ZeltoTextField {
                objectName: "librarySearch"
                width: 350
                onTextChanged: root.browser.query = text
            }
            Row {
                spacing: 6
                Repeater {
                    model: root.tabs
                    delegate: Rectangle {
                        required property string modelData
                        width: label.implicitWidth + 20
                        height: 32
                        radius: 16
                        color: hover.hovered ? ZeltoTheme.glassColor : "transparent"
                        Text {
                            id: label
                            anchors.centerIn: parent
                            text: parent.modelData
                            color: "white"
                        }
                        HoverHandler { id: hover }
                    }
                }
            }
        }

        Text {
            objectName: "libraryStatus"
            width: parent.width
            wrapMode: Text.WordWrap
            color: ZeltoTheme.subtitleFontStyle.color
            visible: text !== ""
            text: root.browser.scanning
                  ? "reading your music: " + root.browser.filesSeen + " files so far"
                  : root.browser.libraryCount === 0
                    ? "no music yet: the library shows the music files of your downloads folder"
                    : ""
        }
        Text {
            objectName: "libraryUnreadable"
            width: parent.width
            wrapMode: Text.WordWrap
            color: ZeltoTheme.subtitleFontStyle.color
            visible: text !== ""
            text: root.browser.unreadableFolders === ""
                  ? "" : "these folders cannot be read:\n" + root.browser.unreadableFolders
        }
    }

    ListView {
        id: list
        objectName: "libraryTrackList"
        anchors.top: header.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        x: 20
        width: root.width - 40
        clip: true
        model: root.browser.tracks
        delegate: ZeltoMusicInfoWithAlbumArt {
            required property var track
            required property int index
            objectName: "libraryRow"
            width: list.width
            albumArtUrl: track.albumArtUrl
            title: track.title
            composer: track.composer
            durationMs: track.durationMs
            onTapped: root.browser.play(index)
        }
        ScrollBar.vertical: ZeltoScrollBar {}
    }
}
