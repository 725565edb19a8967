import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui

MenuSeparator {
    contentItem: Rectangle {
        implicitHeight: 1
        color: ZeltoTheme.glassColor
    }
}
