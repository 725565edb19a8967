import QtQuick
import zelto_player_ui

// One of the kit's white icons, drawn sharp at its size.
Image {
    property string name
    property real size: ZeltoTheme.iconSize

    width: size
    height: size
    source: name ? ZeltoTheme.iconUrl(name) : ""
    sourceSize: Qt.size(size * 2, size * 2)
    fillMode: Image.PreserveAspectFit
    smooth: true
}
