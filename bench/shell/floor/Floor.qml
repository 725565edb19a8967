import QtQuick
import QtQuick.Controls.Basic

// The toolkit's floor: an empty window of the app's default size and base colour; with --draw,
// one rectangle on it.
ApplicationWindow {
    width: 1280
    height: 800
    visible: true
    title: "zelto bench floor"
    color: "#0F0121"

    Rectangle {
        visible: drawsSomething
        width: 400
        height: 40
        color: "#302040"
    }
}
