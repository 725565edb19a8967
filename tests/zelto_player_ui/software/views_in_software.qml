import QtQuick
import QtTest
import zelto_player_ui

// Under Qt Quick's software renderer no shader runs: the pictures and panels that draw with one
// must still show their content.
Item {
    id: scene
    width: 400
    height: 300

    // A busy background: black and white stripes, 4 pixels each.
    Item {
        id: stripes
        anchors.fill: parent
        Repeater {
            model: 100
            Rectangle {
                x: index * 4
                width: 4
                height: stripes.height
                color: index % 2 ? "white" : "black"
            }
        }
    }

    // Violet in the middle, a red strip on the left and a green one on the right: a centred crop
    // of the square shows neither strip.
    Canvas {
        id: picture
        width: 600
        height: 400
        visible: false
        onPaint: {
            const context = getContext("2d")
            context.fillStyle = "#6c2bd9"
            context.fillRect(0, 0, width, height)
            context.fillStyle = "red"
            context.fillRect(0, 0, 90, height)
            context.fillStyle = "green"
            context.fillRect(510, 0, 90, height)
        }
    }

    Component {
        id: imageComponent
        ZeltoRoundedImage { x: 100; y: 100; width: 60; height: 60; radius: 20 }
    }
    Component {
        id: panelComponent
        BlurryContainer { x: 100; y: 100; width: 200; height: 100; backdrop: stripes; blur: 10 }
    }

    TestCase {
        name: "SoftwareRenderer"
        when: windowShown

        function initTestCase() {
            compare(scene.GraphicsInfo.api, GraphicsInfo.Software)
        }

        // The largest brightness step between neighbouring stripes along a row.
        function contrast(image, fromX, toX, y) {
            let largest = 0
            for (let x = fromX; x < toX; x += 2)
                largest = Math.max(largest, Math.abs(image.red(x, y) - image.red(x + 4, y)))
            return largest
        }

        function test_roundedImageShowsItsPictureCropped() {
            picture.requestPaint()
            tryVerify(() => picture.available)
            const image = createTemporaryObject(imageComponent, scene, { source: picture.toDataURL() })
            tryCompare(findChild(image, "roundedPicture"), "status", Image.Ready)
            waitForRendering(image)
            const shot = grabImage(image)
            const violet = Qt.color("#6c2bd9")
            for (const [x, y] of [[30, 30], [1, 30], [58, 30], [30, 1], [1, 1]])
                verify(Qt.colorEqual(shot.pixel(x, y), violet), `${x},${y}: ${shot.pixel(x, y)}`)
        }

        function test_roundedImageShowsThePlaceholderWithoutPicture() {
            const image = createTemporaryObject(imageComponent, scene)
            waitForRendering(image)
            verify(image.showsPlaceholder)
            const shot = grabImage(scene)
            // The placeholder covers the stripes: no stripe step along a row above its note.
            verify(contrast(shot, 104, 152, 105) < 40, "stripes show through the placeholder")
        }

        function test_panelHidesWhatLiesBehindUnderItsTint() {
            const panel = createTemporaryObject(panelComponent, scene, { tint: Qt.rgba(1, 0, 0, 0.5) })
            waitForRendering(panel)
            const image = grabImage(scene)
            verify(contrast(image, 10, 90, 150) > 200, "the stripes outside are sharp")
            verify(contrast(image, 130, 270, 150) < 40, "the stripes show through the panel")
            verify(image.red(200, 150) > image.green(200, 150) + 60, "the tint is missing")
        }
    }
}
