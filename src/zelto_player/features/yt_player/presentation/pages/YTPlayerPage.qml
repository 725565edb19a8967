import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The stream screen: search YouTube, list the results, play or download one.
Item {
    id: root
    objectName: "ytPlayerPage"

    readonly property var tabs: ["home", "playlist", "trending", "recommended"]
    property int selectedTab: 0
    readonly property YtPlayerCubit yt: Zelto.ytPlayer
    // Room the player bars take at the bottom: the lists end above them.
    property real bottomInset: 0

    function focusSearch() {
        searchField.forceActiveFocus()
        searchField.selectAll()
    }

    Column {
        id: header
        x: 20
        y: 20
        width: root.width - 40
        spacing: 12

        ZeltoTextField {
            id: searchField
            objectName: "searchField"
            width: 350
            hint: "search music"
            iconName: "search"
            onSubmitted: text => root.yt.searchVideo(text)
        }

        ZeltoListView {
            objectName: "tabStrip"
            width: parent.width
            height: 30
            orientation: ListView.Horizontal
            spacing: 18
            model: root.tabs
            delegate: Text {
                required property string modelData
                required property int index
                text: modelData
                color: index === root.selectedTab ? "white" : Qt.rgba(1, 1, 1, 0.05)
                font.bold: index === root.selectedTab
                font.pixelSize: 14
                opacity: hover.hovered ? 0.8 : 1
                HoverHandler { id: hover }
                TapHandler { onTapped: root.selectedTab = index }
            }
        }

        // The downloads under way, a quiet line each over a thin bar, and why the last one
        // failed when it did.
        Column {
            objectName: "downloadList"
            width: parent.width
            spacing: 6
            visible: downloadRows.count > 0 || savedRows.count > 0
                     || root.yt.downloadFailureCause !== ""

            Repeater {
                id: downloadRows
                model: root.yt.downloads
                delegate: Item {
                    id: downloadRow
                    required property string title
                    required property string step
                    required property real fraction
                    objectName: "downloadRow"
                    width: Math.min(parent ? parent.width : 0, 520)
                    height: line.implicitHeight + 5

                    Row {
                        id: line
                        spacing: 8
                        Text {
                            width: Math.min(implicitWidth, downloadRow.width - status.implicitWidth - 8)
                            text: downloadRow.title
                            color: "white"
                            font.pixelSize: 12
                            elide: Text.ElideRight
                        }
                        Text {
                            id: status
                            objectName: "downloadStatus"
                            text: downloadRow.step + (downloadRow.fraction >= 0
                                  ? " " + Math.floor(downloadRow.fraction * 100) + "%" : "")
                            color: ZeltoTheme.subtitleFontStyle.color
                            font.pixelSize: 12
                        }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 2
                        radius: 1
                        color: ZeltoTheme.glassColor
                        Rectangle {
                            width: parent.width * Math.max(0, downloadRow.fraction)
                            height: parent.height
                            radius: 1
                            color: Qt.rgba(1, 1, 1, 0.6)
                        }
                    }
                }
            }
            // The newest finished downloads, each with its menu.
            Repeater {
                id: savedRows
                model: root.yt.savedDownloads.slice(0, 3)
                delegate: Row {
                    id: savedRow
                    required property var modelData
                    objectName: "savedDownloadRow"
                    spacing: 8
                    Text {
                        width: Math.min(implicitWidth, 460)
                        anchors.verticalCenter: parent.verticalCenter
                        text: "saved " + savedRow.modelData.title
                        color: ZeltoTheme.subtitleFontStyle.color
                        font.pixelSize: 12
                        elide: Text.ElideRight
                    }
                    ZeltoMoreMenu {
                        objectName: "savedDownloadMore"
                        size: 16
                        anchors.verticalCenter: parent.verticalCenter
                        ZeltoMenuEntry {
                            iconName: "play"
                            text: "play"
                            onTriggered: Zelto.player.play(savedRow.modelData)
                        }
                        UploadMenuEntry { track: savedRow.modelData }
                    }
                }
            }
            Text {
                objectName: "downloadFailureCause"
                width: parent.width
                visible: text !== ""
                text: root.yt.downloadFailureCause
                color: ZeltoTheme.subtitleFontStyle.color
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
    }

    Item {
        id: results
        anchors.top: header.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        width: root.width

        BusyIndicator {
            anchors.centerIn: parent
            running: visible
            visible: root.yt.status === YtPlayerCubit.Searching
        }
        Text {
            anchors.centerIn: parent
            visible: (root.yt.status === YtPlayerCubit.Idle
                      || root.yt.status === YtPlayerCubit.SearchFailed)
                     && !failureNotice.visible
            text: "search video"
            color: "white"
        }
        // A search that could not run says why (yt-dlp missing or failing) until the next one.
        Row {
            id: failureNotice
            objectName: "searchFailureNotice"
            anchors.centerIn: parent
            spacing: 10
            visible: root.yt.status === YtPlayerCubit.SearchFailed
                     && root.yt.searchFailureCause !== ""

            ZeltoIcon {
                name: "error"
                size: 22
                anchors.verticalCenter: parent.verticalCenter
            }
            // Selectable, so the paths it names can be copied.
            TextEdit {
                objectName: "searchFailureCause"
                width: Math.min(implicitWidth, results.width - 120)
                text: root.yt.searchFailureCause
                color: "white"
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
            }
        }
        ZeltoListView {
            id: list
            objectName: "resultList"
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            visible: root.yt.status === YtPlayerCubit.Found
            clip: true
            bottomMargin: root.bottomInset
            model: root.yt.results
            header: Text {
                objectName: "resultHeading"
                text: "search result:"
                color: ZeltoTheme.subtitleFontStyle.color
                font: ZeltoTheme.subtitleFontStyle.font
                bottomPadding: 8
            }
            delegate: TrackRow {
                id: row
                required property var track
                objectName: "resultRow"
                width: list.width
                rowTrack: track
                albumArtUrl: track.albumArtUrl
                title: track.title
                composer: track.composer
                durationMs: track.durationMs
                onTapped: Zelto.player.play(track)
                menuEntries: [
                    ZeltoMenuEntry {
                        iconName: "download"
                        text: "download mp3"
                        onTriggered: root.yt.downloadMp3(row.track)
                    }
                ]
            }
        }
    }
}
