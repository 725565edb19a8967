pragma Singleton
import QtQuick

// The look of the lyrics view: its defaults, with the sung line in white bold.
QtObject {
    readonly property color otherLineColor: Qt.rgba(1, 1, 1, 0.45)
    readonly property int otherLinePixelSize: 14
    readonly property int lineSpacing: 14

    function getPlayingMainTextStyle() {
        return { color: "white", pixelSize: 16, weight: 700, letterSpacing: -0.5 }
    }
}
