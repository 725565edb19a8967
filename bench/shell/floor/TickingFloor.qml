import QtQuick
import QtQuick.Controls.Basic

// The floor at the benchmark's playback size, with a label that changes once a second as a
// position tick does.
ApplicationWindow {
    width: 1500
    height: 950
    visible: true
    title: "zelto bench floor"
    color: "#0F0121"

    Rectangle {
        width: 400
        height: 40
        color: "#302040"

        Text {
            id: label
            anchors.centerIn: parent
            color: "white"
            text: "00:00"
        }
    }

    Timer {
        property int seconds: 0

        running: true
        repeat: true
        interval: 1000
        onTriggered: {
            ++seconds
            label.text = "00:" + String(seconds % 60).padStart(2, "0")
        }
    }
}
