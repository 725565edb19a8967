import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The yt-dlp that YouTube goes through: the app's own (version, last update check, JavaScript
// runtime, an update on request with its progress) or the program the user named.
Column {
    id: root
    objectName: "youtubeSupport"

    required property YouTubeSupport support

    spacing: 6

    component Line: Text {
        width: root.width
        wrapMode: Text.Wrap
        color: ZeltoTheme.subtitleFontStyle.color
        font: ZeltoTheme.subtitleFontStyle.font
    }

    Text { text: "YouTube support"; color: "white" }
    Line {
        objectName: "youtubeSupportVersion"
        text: !root.support.managed ? "your own yt-dlp: " + root.support.version
              : root.support.version !== "" ? "yt-dlp " + root.support.version
              : "yt-dlp is installed the first time YouTube is used"
    }
    Line {
        visible: root.support.managed && root.support.lastChecked !== ""
        text: "last checked for updates: " + root.support.lastChecked
    }
    Line {
        visible: root.support.managed && root.support.runtime !== ""
        text: "JavaScript runtime: " + root.support.runtime
    }
    Row {
        visible: root.support.managed
        spacing: 10
        ZeltoIconButton {
            objectName: "youtubeUpdateNow"
            label: root.support.busy ? "updating…" : "update now"
            enabled: !root.support.busy
            onTapped: root.support.updateNow()
        }
        ProgressBar {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.support.busy
            indeterminate: root.support.progress < 0
            value: Math.max(root.support.progress, 0)
        }
    }
    Line {
        objectName: "youtubeSupportProblem"
        visible: text !== ""
        text: root.support.problem
        color: "#ff8a80"
    }
}
