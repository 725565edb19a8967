import QtQuick
import zelto_player_ui

// The panel behind every menu of the app.
Rectangle {
    implicitWidth: 190
    color: ZeltoTheme.baseColor
    radius: 6
    border.color: ZeltoTheme.glassColor
}
