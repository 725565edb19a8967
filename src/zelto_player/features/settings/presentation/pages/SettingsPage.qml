import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui
import ZeltoMusic

// The settings screen: shown once the record has been read; every action re-reads it.
Flickable {
    id: root
    objectName: "settingsPage"

    readonly property SettingsCubit settings: Zelto.settings
    readonly property bool loaded: settings.status === SettingsCubit.Loaded
    // Room the player bars take at the bottom: the lists end above them.
    property real bottomInset: 0

    contentHeight: sections.implicitHeight + 40
    bottomMargin: bottomInset
    clip: true

    Component.onCompleted: {
        settings.call()
        Zelto.library.readMusicFolders()
    }

    // A failed action (Drive not set up, a refused sign-in, a folder that cannot be made)
    // is told in the app's floating notice; the page itself keeps the record as it was.
    Connections {
        target: root.settings
        function onFailed(message) { Zelto.snackbar.failure(message) }
    }

    component SectionPanel: Rectangle {
        default property alias body: inner.data
        width: sections.width
        height: inner.implicitHeight + 24
        radius: 12
        color: Qt.rgba(1, 1, 1, 0.04)
        Column {
            id: inner
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 10
        }
    }
    component Heading: Text {
        color: "white"
        font.bold: true
        font.pixelSize: 16
    }
    component Divider: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: ZeltoTheme.glassColor
    }
    component Note: Text {
        color: ZeltoTheme.subtitleFontStyle.color
        font: ZeltoTheme.subtitleFontStyle.font
    }
    // Shows what the settings record holds: a toggle asks for a change and then follows the
    // record as read back, so a change that could not be stored does not stay on screen.
    component StoredSwitch: Switch {
        id: storedSwitch
        property bool stored
        signal changeAsked(bool wanted)
        checked: stored
        onToggled: {
            const wanted = checked
            checked = Qt.binding(() => storedSwitch.stored)
            changeAsked(wanted)
        }
    }
    component LinkButton: Button {
        flat: true
        contentItem: Text { text: parent.text; color: "#7fb2ff" }
        background: Item {}
    }

    Column {
        id: sections
        visible: root.loaded
        x: 20
        y: 20
        width: Math.min(root.width - 40, 700)
        spacing: 12

        Heading { text: "cloud" }
        SectionPanel {
            CheckBox {
                objectName: "autoCloudSync"
                checked: root.settings.autoCloudSync
                // As the switches below: the box follows the record as read back.
                onToggled: {
                    const wanted = checked
                    checked = Qt.binding(() => root.settings.autoCloudSync)
                    root.settings.autoSyncCloud(wanted)
                }
                text: "auto sync music to cloud (premium)"
            }
            Divider {}
            ZeltoIconButton {
                objectName: "driveAccessButton"
                label: root.settings.isAuthenticated ? "revoke google drive access"
                                                     : "authenticate google drive access"
                fill: root.settings.isAuthenticated ? "red" : undefined
                onTapped: root.settings.isAuthenticated ? root.settings.revokeGDriveAccess()
                                                        : root.settings.requestGDriveAccess()
            }
            Note { text: "note: you will need to reauthenticate to use this feature" }
            Divider {}
            Text { text: "downloads folder:"; color: "white" }
            Row {
                width: parent.width
                spacing: 10
                Text {
                    objectName: "downloadsFolder"
                    width: parent.width - change.width - 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.settings.downloadsFolder !== "" ? root.settings.downloadsFolder : "not set"
                    color: "white"
                    elide: Text.ElideMiddle
                }
                LinkButton {
                    id: change
                    text: "change location"
                    onClicked: root.settings.chooseDownloadsFolder()
                }
            }
        }

        // The library's own folders: the same list, and the same actions, as on the library page.
        Heading { text: "library" }
        SectionPanel {
            Text { text: "search music on following folders:"; color: "white" }
            Note {
                visible: Zelto.library.musicFolders.length === 0
                text: "no music folder yet"
            }
            Repeater {
                model: Zelto.library.musicFolders
                delegate: Row {
                    required property string modelData
                    width: parent ? parent.width : 0
                    Text {
                        objectName: "settingsMusicFolder"
                        width: parent.width - removeFolder.width
                        anchors.verticalCenter: parent.verticalCenter
                        text: parent.modelData
                        color: "white"
                        elide: Text.ElideMiddle
                    }
                    LinkButton {
                        id: removeFolder
                        objectName: "settingsRemoveMusicFolder"
                        text: "remove"
                        onClicked: Zelto.library.removeMusicFolder(parent.modelData)
                    }
                }
            }
            ZeltoIconButton {
                objectName: "settingsAddMusicFolder"
                label: "add folder"
                onTapped: Zelto.library.addMusicFolder()
            }
            Divider {}
            Row {
                spacing: 8
                StoredSwitch {
                    objectName: "alwaysScanMusicFolder"
                    stored: root.settings.alwaysScanMusicFolder
                    onChangeAsked: wanted => root.settings.setAlwaysScanMusicFolder(wanted)
                }
                Text {
                    text: "always scan music during startup"
                    color: "white"
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Note {
                width: parent.width
                wrapMode: Text.WordWrap
                text: root.settings.alwaysScanMusicFolder
                      ? "every start reads all folders anew"
                      : "the library starts as it was and follows changes in its folders"
            }
        }

        Heading { text: "youtube" }
        SectionPanel {
            Row {
                spacing: 8
                Switch {
                    checked: false
                    enabled: false
                }
                Text { text: "allow longer duration musics"; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                Note { text: "(experimental)"; anchors.verticalCenter: parent.verticalCenter }
            }
            Divider {}
            // Downloads then keep the stream's own file (.webm, .m4a) instead of an MP3.
            Row {
                spacing: 8
                StoredSwitch {
                    objectName: "keepOriginalAudio"
                    stored: root.settings.keepOriginalAudio
                    onChangeAsked: wanted => root.settings.setKeepOriginalAudio(wanted)
                }
                Text { text: "keep original audio"; color: "white"; anchors.verticalCenter: parent.verticalCenter }
            }
            Divider {}
            YouTubeSupportRow {
                width: parent.width
                support: Zelto.youtubeSupport
            }
        }
    }
}
