import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui

// The side panel: "up next", then the lyrics view when given or the reorderable up-next list,
// and the current cover at the bottom.
Rectangle {
    id: root

    property url albumArtUrl
    // Queue position of the playing track; that row is highlighted.
    property int currentIndex: -1
    property Component lyrics: null
    // Where the given lyrics came from ("LRCLIB"), shown in small text over them.
    property string lyricsOrigin
    // The up-next tracks: an item model with a "track" role, or a list of tracks.
    property var playlist: []

    // `to` counts rows as they were before the dragged row was taken out: moving the first of
    // three rows to the end reports (0, 3).
    signal reorder(int from, int to)
    // A right click or a long press on a row asks for that track's menu.
    signal rowMenuRequested(var track)

    readonly property int rowHeight: 56
    readonly property alias upNextList: list

    implicitWidth: 300
    color: ZeltoTheme.baseColor

    // Where a row dragged with the pointer at `y` (in list content coordinates) would drop.
    function _slotAt(y) {
        return Math.max(0, Math.min(list.count, Math.round(y / rowHeight)))
    }

    function _drop(from, slot) {
        if (slot !== from && slot !== from + 1)
            reorder(from, slot)
    }

    Rectangle {
        width: 1
        height: parent.height
        color: Qt.rgba(0.5, 0.5, 0.5, 0.6)
    }

    Column {
        id: top
        x: 1
        width: parent.width - 1

        Text {
            objectName: "heading"
            leftPadding: 14
            topPadding: 16
            bottomPadding: 12
            text: "up next"
            color: "white"
            font.pixelSize: 18
            font.bold: true
        }
        Rectangle {
            width: parent.width
            height: 1
            color: ZeltoTheme.glassColor
        }
    }

    Item {
        id: body
        x: 1
        width: parent.width - 1
        anchors.top: top.bottom
        anchors.bottom: art.top
        anchors.bottomMargin: 8
        clip: true

        Text {
            id: origin
            objectName: "lyricsOrigin"
            visible: root.lyrics !== null && root.lyricsOrigin !== ""
            width: parent.width
            height: visible ? implicitHeight : 0
            leftPadding: 14
            rightPadding: 14
            topPadding: 6
            bottomPadding: 2
            text: "lyrics: " + root.lyricsOrigin
            color: "grey"
            font.pixelSize: 11
            elide: Text.ElideRight
        }

        Loader {
            objectName: "lyricsSlot"
            anchors.top: origin.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            active: root.lyrics !== null
            sourceComponent: root.lyrics
        }

        ZeltoListView {
            id: list
            objectName: "upNextList"
            anchors.fill: parent
            anchors.margins: 6
            visible: root.lyrics === null
            model: root.playlist ? root.playlist : []
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ZeltoScrollBar {}

            // Drag feedback only; the list itself never changes order.
            property int dragFrom: -1
            property int dropSlot: -1

            delegate: ZeltoUpNextRow {
                id: row
                width: ListView.view.width
                height: root.rowHeight
                // A row of a track model, or a track of a plain list.
                track: model.track !== undefined ? model.track : modelData
                current: index === root.currentIndex
                opacity: list.dragFrom === index ? 0.4 : 1

                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: root.rowMenuRequested(row.track)
                }
                MouseArea {
                    anchors.fill: parent
                    preventStealing: true
                    pressAndHoldInterval: 600
                    onPressAndHold: if (list.dragFrom < 0) root.rowMenuRequested(row.track)
                    property real pressY: 0

                    onPressed: mouse => pressY = mouse.y
                    onPositionChanged: mouse => {
                        const y = mapToItem(list.contentItem, mouse.x, mouse.y).y
                        if (list.dragFrom < 0 && Math.abs(mouse.y - pressY) < 4)
                            return
                        list.dragFrom = index
                        list.dropSlot = root._slotAt(y)
                        ghost.y = y - root.rowHeight / 2
                    }
                    onReleased: {
                        const from = list.dragFrom
                        const slot = list.dropSlot
                        list.dragFrom = -1
                        list.dropSlot = -1
                        if (from >= 0)
                            root._drop(from, slot)
                    }
                    onCanceled: {
                        list.dragFrom = -1
                        list.dropSlot = -1
                    }
                }
            }

            footer: Text {
                objectName: "closingLine"
                width: ListView.view.width
                topPadding: 16
                bottomPadding: 16
                horizontalAlignment: Text.AlignHCenter
                text: "you've hit the rock bottom 😋"
                color: "grey"
                font.pixelSize: 11
            }

            ZeltoUpNextRow {
                id: ghost
                parent: list.contentItem
                visible: list.dragFrom >= 0
                width: list.width
                height: root.rowHeight
                track: list.dragFrom >= 0 ? list.model[list.dragFrom] : null
                color: Qt.rgba(1, 1, 1, 0.15)
                z: 2
            }
            Rectangle {
                parent: list.contentItem
                visible: list.dropSlot >= 0
                y: list.dropSlot * root.rowHeight - 1
                width: list.width
                height: 2
                color: "white"
                z: 2
            }
        }
    }

    ZeltoRoundedImage {
        id: art
        objectName: "albumArt"
        x: 9
        width: parent.width - 17
        height: Math.min(width, parent.height * 0.35)
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        radius: 12
        source: root.albumArtUrl
        placeholder: ZeltoTheme.panelPlaceholderImage
    }
}
