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

    Column {
        id: header
        x: 20
        y: 20
        width: root.width - 40
        spacing: 12

        ZeltoTextField {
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
