pragma Singleton
import QtQuick

// The look values every screen shares.
QtObject {
    readonly property color baseColor: "#0F0121"
    // The base colour with its blue channel raised to 200: the default button fill.
    readonly property color buttonColor: "#0F01C8"
    readonly property color textColor: "white"
    readonly property color glassColor: Qt.rgba(1, 1, 1, 0.1)
    readonly property color frostColor: Qt.rgba(0.5, 0.5, 0.5, 0.1)
    // A panel that cannot blur what lies behind it hides it: the base colour, nearly opaque.
    readonly property color unblurredPanelColor: Qt.rgba(baseColor.r, baseColor.g, baseColor.b, 0.92)
    readonly property string fontFamily: "Segoe UI"
    readonly property int iconSize: 25

    readonly property QtObject subtitleFontStyle: QtObject {
        readonly property font font: Qt.font({ pixelSize: 12 })
        readonly property color color: Qt.rgba(1, 1, 1, 0.4)
    }

    readonly property url rowPlaceholderImage: "qrc:/zelto_player_ui/assets/placeholder_row.svg"
    readonly property url panelPlaceholderImage: "qrc:/zelto_player_ui/assets/placeholder_panel.svg"

    function iconUrl(name) {
        return "qrc:/zelto_player_ui/assets/" + name + ".svg"
    }
}
