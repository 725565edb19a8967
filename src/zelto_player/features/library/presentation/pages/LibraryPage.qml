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
    Component.onCompleted: {
        browser.load()
        Zelto.library.readMusicFolders()
    }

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

        // How the tracks are listed.
        Row {
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "sort by"
                color: ZeltoTheme.subtitleFontStyle.color
            }
            Repeater {
                model: [{ name: "title", order: LibraryBrowser.Title },
                        { name: "artist", order: LibraryBrowser.Artist },
                        { name: "album", order: LibraryBrowser.Album },
                        { name: "added", order: LibraryBrowser.DateAdded }]
                delegate: Rectangle {
                    required property var modelData
                    objectName: "sortBy_" + modelData.name
                    width: sortLabel.implicitWidth + 16
                    height: 26
                    radius: 13
                    color: root.browser.order === modelData.order ? ZeltoTheme.glassColor
                                                                  : "transparent"
                    Text {
                        id: sortLabel
                        anchors.centerIn: parent
                        text: parent.modelData.name
                        color: "white"
                    }
                    TapHandler { onTapped: root.browser.order = parent.modelData.order }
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
                    ? "no music yet: add a folder of music below; downloads join the library too"
                    : ""
        }
        // The music folders: each can be taken out again, and another added.
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: Zelto.library.musicFolders
                delegate: Row {
                    required property string modelData
                    spacing: 4
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, 420)
                        text: parent.modelData
                        color: "white"
                        elide: Text.ElideMiddle
                    }
                    ZeltoIconButton {
                        objectName: "removeMusicFolder"
                        implicitWidth: 70
                        label: "remove"
                        onTapped: Zelto.library.removeMusicFolder(parent.modelData)
                    }
                }
            }
            ZeltoIconButton {
                objectName: "addMusicFolder"
                implicitWidth: 160
                label: "add a music folder"
                onTapped: Zelto.library.addMusicFolder()
            }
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
        delegate: TrackRow {
            required property var track
            required property int index
            objectName: "libraryRow"
            width: list.width
            rowTrack: track
            albumArtUrl: track.albumArtUrl
            title: track.title
            composer: track.composer
            durationMs: track.durationMs
            onTapped: root.browser.play(index)
        }
        ScrollBar.vertical: ZeltoScrollBar {}
    }
}
