import QtQuick
import QtQuick.Controls.Basic

// The toolkit's floor: an empty window of the app's default size and base colour.
ApplicationWindow {
    width: 1280
    height: 800
    visible: true
    title: "zelto bench floor"
    color: "#0F0121"
}
