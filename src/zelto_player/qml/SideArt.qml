import QtQuick

// The app's own artwork for the sign-in side and the playlist drawer: rings around a pink dot on
// a violet fall. Drawn rather than bundled as a picture, so it costs no decoded image or texture
// memory and stays sharp at any size; it fills its item and crops like a covering image.
Item {
    id: root
    clip: true

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#4a1489" }
            GradientStop { position: 1; color: "#120322" }
        }
    }

    // Laid out on a 900 x 1000 canvas, scaled to cover the item.
    Item {
        width: 900
        height: 1000
        anchors.centerIn: parent
        scale: Math.max(root.width / width, root.height / height)

        Repeater {
            model: [385, 315, 245, 175, 105]
            Rectangle {
                required property real modelData
                required property int index
                x: 495 - modelData
                y: 450 - modelData
                width: 2 * modelData
                height: width
                radius: modelData
                color: "transparent"
                border.width: 3
                border.color: Qt.rgba(0.72, 0.58, 0.92, 0.15 + 0.12 * index)
            }
        }
        Rectangle {
            x: 495 - 60
            y: 450 - 60
            width: 120
            height: 120
            radius: 60
            color: "#d2408f"

            Rectangle {
                anchors.centerIn: parent
                width: 72
                height: 72
                radius: 36
                color: "transparent"
                border.width: 3
                border.color: Qt.rgba(1, 0.6, 0.8, 0.45)
            }
        }
    }
}
