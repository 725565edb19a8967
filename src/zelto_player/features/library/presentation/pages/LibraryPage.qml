import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The library screen: the four views "musics", "artists", "albums" and "playlists", a search
// field that narrows all four, the music folders, and a scan's progress.
Item {
    id: root
    objectName: "libraryPage"

    signal openDrawer()
    // Room the player bars take at the bottom: the lists end above them.
    property real bottomInset: 0

    readonly property var tabs: [{ name: "musics", view: LibraryBrowser.Musics },
                                 { name: "artists", view: LibraryBrowser.Artists },
                                 { name: "albums", view: LibraryBrowser.Albums },
                                 { name: "playlists", view: LibraryBrowser.Playlists }]
    readonly property LibraryBrowser browser: Zelto.libraryBrowser
    readonly property int libraryStatus: Zelto.library.status
    readonly property int view: browser.view

    // Lower case without accents, as the search of the other views compares.
    function folded(text) {
        return text.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase()
    }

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
                text: root.browser.query
                onTextChanged: root.browser.query = text
            }
            Row {
                spacing: 6
                Repeater {
                    model: root.tabs
                    delegate: Rectangle {
                        required property var modelData
                        objectName: "libraryTab_" + modelData.name
                        width: label.implicitWidth + 20
                        height: 32
                        radius: 16
                        color: root.view === modelData.view || hover.hovered ? ZeltoTheme.glassColor
                                                                             : "transparent"
                        Text {
                            id: label
                            anchors.centerIn: parent
                            text: parent.modelData.name
                            color: "white"
                            font.bold: root.view === parent.modelData.view
                        }
                        HoverHandler { id: hover }
                        TapHandler { onTapped: root.browser.view = parent.modelData.view }
                    }
                }
            }
        }

        // How the tracks are listed.
        Row {
            visible: root.view === LibraryBrowser.Musics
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
                  : root.browser.libraryCount === 0 && Zelto.library.musicFolders.length === 0
                    ? "no music yet: add a folder of music below; downloads join the library too"
                    : root.browser.scanSummary
        }
        // The music folders: each can be taken out again, and another added.
        Flow {
            visible: root.view === LibraryBrowser.Musics
            width: parent.width
            spacing: 8
            Repeater {
                model: Zelto.library.musicFolders
                delegate: Row {
                    required property string modelData
                    spacing: 4
                    Text {
                        objectName: "libraryMusicFolder"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, 420)
                        // The desktop's music folder is in the library from the first start.
                        text: parent.modelData === Zelto.library.desktopMusicFolder
                              ? "your music folder: " + parent.modelData : parent.modelData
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
        // An opened artist or album: the way back to the list, its cover, name, artist, year
        // and number of musics.
        Row {
            objectName: "libraryOpenedHeader"
            visible: root.browser.opened
            width: parent.width
            spacing: 14
            ZeltoRoundButton {
                objectName: "libraryBack"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "arrow_back"
                size: 22
                tip: "back"
                onClicked: root.browser.closeOpened()
            }
            Image {
                objectName: "libraryOpenedCover"
                width: 96
                height: 96
                source: root.browser.opened ? root.browser.openedArtUrl : ""
                sourceSize: Qt.size(192, 192)
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 96 - 22 - 3 * parent.spacing
                spacing: 4
                Text {
                    objectName: "libraryOpenedTitle"
                    width: parent.width
                    text: root.browser.openedTitle
                    color: "white"
                    font.pixelSize: 18
                    font.bold: true
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "libraryOpenedArtist"
                    width: parent.width
                    visible: text !== ""
                    text: root.browser.openedArtist
                    color: "white"
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "libraryOpenedDetail"
                    text: (root.browser.openedYear > 0 ? root.browser.openedYear + " · " : "")
                          + root.browser.openedCount + " musics"
                    color: ZeltoTheme.subtitleFontStyle.color
                    font: ZeltoTheme.subtitleFontStyle.font
                }
            }
        }
    }

    Item {
        id: content
        anchors.top: header.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        x: 20
        width: root.width - 40

        ListView {
            id: trackList
            objectName: "libraryTrackList"
            anchors.fill: parent
            visible: root.view === LibraryBrowser.Musics
            clip: true
            bottomMargin: root.bottomInset
            model: root.browser.tracks
            delegate: TrackRow {
                required property var track
                required property int index
                id: trackRow
                objectName: "libraryRow"
                width: trackList.width
                rowTrack: track
                albumArtUrl: track ? track.albumArtUrl : ""
                title: track ? track.title : ""
                composer: track ? track.composer : ""
                durationMs: track ? track.durationMs : 0
                onTapped: root.browser.play(index)
                menuEntries: [
                    UploadMenuEntry { track: trackRow.rowTrack }
                ]
            }
            ScrollBar.vertical: ZeltoScrollBar {}
        }

        ListView {
            id: artistList
            objectName: "libraryArtistList"
            anchors.fill: parent
            visible: root.view === LibraryBrowser.Artists && !root.browser.opened
            clip: true
            bottomMargin: root.bottomInset
            model: root.browser.artists
            delegate: ZeltoMusicInfoWithAlbumArt {
                required property var model
                required property int index
                objectName: "artistRow"
                width: artistList.width
                title: model.name
                composer: model.detail
                albumArtUrl: model.albumArtUrl
                onTapped: root.browser.openArtist(index)
            }
            ScrollBar.vertical: ZeltoScrollBar {}
        }

        GridView {
            id: albumGrid
            objectName: "libraryAlbumGrid"
            anchors.fill: parent
            visible: root.view === LibraryBrowser.Albums && !root.browser.opened
            clip: true
            bottomMargin: root.bottomInset
            cellWidth: 170
            cellHeight: 230
            model: root.browser.albums
            delegate: Column {
                id: album
                required property string name
                required property string detail
                required property string albumArtUrl
                required property int index
                objectName: "albumCell"
                width: albumGrid.cellWidth - 14
                spacing: 4
                Image {
                    width: parent.width
                    height: width
                    source: album.albumArtUrl
                    sourceSize: Qt.size(width * 2, height * 2)
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                // Two lines before a long name is cut.
                Text {
                    objectName: "albumName"
                    width: parent.width
                    text: album.name
                    color: "white"
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    text: album.detail
                    color: ZeltoTheme.subtitleFontStyle.color
                    font: ZeltoTheme.subtitleFontStyle.font
                    elide: Text.ElideRight
                }
                TapHandler { onTapped: root.browser.openAlbum(album.index) }
            }
            ScrollBar.vertical: ZeltoScrollBar {}
        }

        ListView {
            id: openedList
            objectName: "libraryOpenedList"
            anchors.fill: parent
            visible: root.browser.opened
            clip: true
            bottomMargin: root.bottomInset
            model: root.browser.openedTracks
            delegate: TrackRow {
                required property var track
                required property int index
                id: openedRow
                objectName: "openedRow"
                width: openedList.width
                rowTrack: track
                albumArtUrl: track.albumArtUrl
                title: track.title
                composer: track.composer
                durationMs: track.durationMs
                onTapped: root.browser.playOpened(index)
                menuEntries: [
                    UploadMenuEntry { track: openedRow.rowTrack }
                ]
            }
            ScrollBar.vertical: ZeltoScrollBar {}
        }

        ListView {
            id: playlistList
            objectName: "libraryPlaylistList"
            anchors.fill: parent
            visible: root.view === LibraryBrowser.Playlists
            clip: true
            bottomMargin: root.bottomInset
            model: Zelto.playlists.playlists
            readonly property var words: root.folded(root.browser.query).split(" ").filter(w => w !== "")
            delegate: Item {
                id: playlist
                required property var playlistId
                required property string name
                required property string emoji
                required property int count
                readonly property bool found: playlistList.words.every(w => root.folded(name).includes(w))
                objectName: "playlistEntry"
                width: playlistList.width
                height: found ? 56 : 0
                visible: found
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Text { text: playlist.emoji; font.pixelSize: 28 }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        Text { text: playlist.name; color: "white"; font.pixelSize: 14 }
                        Text {
                            text: playlist.count + " musics"
                            color: ZeltoTheme.subtitleFontStyle.color
                            font: ZeltoTheme.subtitleFontStyle.font
                        }
                    }
                }
                TapHandler {
                    onTapped: {
                        Zelto.playlists.open(playlist.playlistId)
                        root.openDrawer()
                    }
                }
            }
            ScrollBar.vertical: ZeltoScrollBar {}
        }
    }
}
