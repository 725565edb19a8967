import ZeltoMusic

// "upload to Drive" in a local track's menu; greyed out without a library to keep the queue in.
ZeltoMenuEntry {
    property var track

    iconName: "cloud"
    text: "upload to Drive"
    enabled: Zelto.uploads !== null
    onTriggered: Zelto.uploads.uploadTrack(track)
}
