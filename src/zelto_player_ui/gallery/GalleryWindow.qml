import QtQuick
import QtQuick.Window

// Keys 1, 2 and 3 switch between the narrow, medium and wide widths.
Window {
    id: window
    width: 1600
    height: 1000
    visible: true
    title: "zelto ui gallery"
    color: "#0F0121"

    Gallery {
        anchors.fill: parent
        focus: true
        Keys.onDigit1Pressed: window.width = 480
        Keys.onDigit2Pressed: window.width = 1200
        Keys.onDigit3Pressed: window.width = 1920
    }
}
