import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The home screen: the mood playlists, the sponsored card, and carousels of what was played
// last and most; until something was listened to, each says how it fills.
Flickable {
    id: root
    objectName: "homePage"

    signal openDrawer()
    // Room the player bars take at the bottom: the lists end above them.
    property real bottomInset: 0

    readonly property PlaylistShelf playlists: Zelto.playlists

    contentHeight: column.implicitHeight + 60
    bottomMargin: bottomInset
    clip: true

    // One entry of the mood strip: the emoji, animated, above the name.
    component MoodEntry: Column {
        id: mood
        property alias text: moodName.text
        property alias emojiText: moodEmoji.text
        // Inside the strip's visible part, with the strip scrolled into view.
        readonly property bool inView: moodStrip.inView && x + width > moodStrip.contentX
                                       && x < moodStrip.contentX + moodStrip.width
        signal tapped()
        objectName: "mood:" + text
        width: Math.max(80, moodName.implicitWidth) + leftPadding
        AnimatedEmoji {
            id: moodEmoji
            inView: mood.inView
            width: parent.width - parent.leftPadding
            font.pixelSize: 56
        }
        Text {
            id: moodName
            width: parent.width - parent.leftPadding
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.pixelSize: 14
            font.weight: Font.ExtraLight
        }
        TapHandler { onTapped: mood.tapped() }
    }

    component TitleWithViewAll: Item {
        property alias text: label.text
        width: column.width
        height: 36
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            color: "white"
            font.pixelSize: 15
            font.bold: true
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            ZeltoRoundButton { iconName: "arrow_back"; size: 16 }
            ZeltoRoundButton { iconName: "arrow_forward"; size: 16 }
        }
    }

    // Shown instead of an empty carousel.
    component EmptyShelfNote: Text {
        text: "play something and it shows up here"
        color: ZeltoTheme.subtitleFontStyle.color
        font: ZeltoTheme.subtitleFontStyle.font
    }

    // Snapping pages, one a track. A list builds only the card in view, where a swipe view
    // would keep them all alive with their pictures and tooltips.
    component Carousel: ListView {
        id: carousel
        property var shelf
        readonly property bool hasTracks: !!shelf && shelf.count > 0
        visible: hasTracks
        width: column.width
        height: hasTracks ? root.Window.height / 2.5 + 9 : 0
        clip: true
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 0
        model: shelf
        delegate: Item {
            id: card
            required property var model
            required property int index
            readonly property var track: model.track
            objectName: "carouselCard"
            width: carousel.width
            height: carousel.height
            Rectangle {
                anchors.fill: parent
                anchors.margins: 4
                radius: 10
                color: ZeltoTheme.glassColor
                ZeltoMusicInfoWithAlbumArt {
                    objectName: "carouselTitle"
                    anchors.centerIn: parent
                    width: parent.width - 20
                    title: card.track.title
                    composer: card.track.composer
                    albumArtUrl: card.track.albumArtUrl
                    durationMs: card.track.durationMs
                    onTapped: Zelto.player.playFromList(carousel.shelf, card.index)
                }
            }
        }
    }

    Column {
        id: column
        x: 30
        y: 30
        width: root.width - 60
        spacing: 14

        Item {
            width: parent.width
            height: 36
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "music based on mood"
                color: "white"
                font.pixelSize: 15
                font.bold: true
            }
            ZeltoRoundButton {
                anchors.right: parent.right
                iconName: "download"
                size: 30
            }
        }

        ZeltoListView {
            id: moodStrip
            objectName: "moodStrip"
            // Whether the page is scrolled so that the strip shows.
            readonly property bool inView: column.y + y + height > root.contentY
                                           && column.y + y < root.contentY + root.height
            width: parent.width
            height: 100
            orientation: ListView.Horizontal
            boundsBehavior: Flickable.DragOverBounds
            spacing: 20
            model: root.playlists.playlists
            delegate: MoodEntry {
                required property var playlistId
                required property string name
                required property string emoji
                text: name
                emojiText: emoji
                onTapped: {
                    root.playlists.open(playlistId)
                    root.openDrawer()
                }
            }
            footer: MoodEntry {
                leftPadding: moodStrip.count > 0 ? moodStrip.spacing : 0
                text: "new playlist"
                emojiText: "\u{1F3B6}"
                onTapped: addMood.open()
            }
        }

        TitleWithViewAll { text: "sponsored" }
        Flow {
            width: parent.width
            spacing: 14
            Image {
                width: 100
                height: 100
                source: "qrc:/ZeltoMusic/assets/default_album_art.svg"
                sourceSize: Qt.size(width * 2, height * 2)
                fillMode: Image.PreserveAspectCrop
            }
            Column {
                width: Math.min(parent.width, 420)
                spacing: 6
                Text {
                    text: "Reelio | Search movies and series"
                    color: "white"
                    font.pixelSize: 15
                    font.bold: true
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Searching movies and series has never been easy. Reelio lets to you find any movies and series. "
                    color: ZeltoTheme.subtitleFontStyle.color
                    font: ZeltoTheme.subtitleFontStyle.font
                }
                Button {
                    flat: true
                    contentItem: Row {
                        spacing: 6
                        Text { text: "download now"; color: "#7fb2ff" }
                        ZeltoIcon { name: "open_in_new"; size: 14 }
                    }
                    background: Item {}
                }
            }
        }

        TitleWithViewAll { text: "🕔 recently played music" }
        Carousel {
            id: recent
            objectName: "recentCarousel"
            shelf: Zelto.listening.recent
        }
        EmptyShelfNote {
            objectName: "recentEmptyNote"
            visible: !recent.hasTracks
        }
        TitleWithViewAll { text: "🔥 most played music" }
        Carousel {
            id: mostPlayed
            objectName: "mostPlayedCarousel"
            shelf: Zelto.listening.mostPlayed
        }
        EmptyShelfNote {
            objectName: "mostPlayedEmptyNote"
            visible: !mostPlayed.hasTracks
        }
    }

    // Built the first time it is asked for.
    Loader {
        id: addMood
        active: false
        sourceComponent: AddMoodDialog {}
        function open() {
            active = true
            item.open()
        }
    }
}
