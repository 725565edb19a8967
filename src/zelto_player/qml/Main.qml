import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    objectName: "zeltoMainWindow"
    visible: true
    width: 1280
    height: 800
    title: " zeltomusic - your music across every device"
    color: "#0F0121"
}
