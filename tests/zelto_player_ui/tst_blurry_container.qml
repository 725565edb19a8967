import QtQuick
import QtTest
import zelto_player_ui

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

    Component {
        id: panelComponent
        BlurryContainer {
            x: 100
            y: 100
            width: 200
            height: 100
            backdrop: stripes
            blur: 10
        }
    }

    TestCase {
        name: "BlurryContainer"
        when: windowShown

        // The largest brightness step between neighbouring stripes along a row.
        function contrast(image, fromX, toX, y) {
            let largest = 0
            for (let x = fromX; x < toX; x += 2)
                largest = Math.max(largest, Math.abs(image.red(x, y) - image.red(x + 4, y)))
            return largest
        }

        function test_backdropIsBlurred() {
            const panel = createTemporaryObject(panelComponent, scene)
            waitForRendering(panel)
            const image = grabImage(scene)
            verify(contrast(image, 10, 90, 150) > 200, "the stripes outside are sharp")
            const inside = contrast(image, 130, 270, 150)
            verify(inside < 40, "the stripes under the panel are blurred: " + inside)
        }

        function test_tintLiesOverTheBlur() {
            const panel = createTemporaryObject(panelComponent, scene, { tint: Qt.rgba(1, 0, 0, 0.5) })
            waitForRendering(panel)
            const image = grabImage(scene)
            verify(image.red(200, 150) > image.green(200, 150) + 60)
            verify(contrast(image, 130, 270, 150) < 40)
        }

        function test_roundedCornersClipTheBlur() {
            const panel = createTemporaryObject(panelComponent, scene, { radius: 20 })
            waitForRendering(panel)
            const image = grabImage(scene)
            // The corner pixel lies outside the rounded shape: it keeps the sharp stripe.
            const corner = image.red(101, 101)
            verify(corner < 30 || corner > 225, "corner " + corner)
        }
    }
}
