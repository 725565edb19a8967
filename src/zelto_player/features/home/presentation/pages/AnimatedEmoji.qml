import QtQuick

// An emoji that gently bounces, looping.
Text {
    id: root


    font.family: "Noto Color Emoji"
    horizontalAlignment: Text.AlignHCenter

    SequentialAnimation on scale {
        id: bounce
        // A running animation redraws the window every frame: bounce only while on screen.
        running: root.visible
        loops: Animation.Infinite
        NumberAnimation { from: 1; to: 1.12; duration: 600; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1.12; to: 1; duration: 600; easing.type: Easing.InOutQuad }
    }
}
