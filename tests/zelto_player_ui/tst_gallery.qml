import QtQuick
import QtTest
import zelto_ui_gallery

Item {
    id: scene
    width: 1920
    height: 1000

    Component {
        id: galleryComponent
        Gallery { height: 1000 }
    }

    TestCase {
        name: "Gallery"
        when: windowShown

        // Pictures to look at, not to compare pixel by pixel.
        function test_screenshotAtEachWidth_data() {
            return [
                { tag: "narrow", width: 480, arrangement: "narrow" },
                { tag: "narrow_panel_open", width: 480, arrangement: "narrow", open: true },
                { tag: "medium", width: 1200, arrangement: "two" },
                { tag: "wide", width: 1920, arrangement: "three" }
            ]
        }

        function test_screenshotAtEachWidth(data) {
            const gallery = createTemporaryObject(galleryComponent, scene, { width: data.width })
            compare(gallery.frame.arrangement, data.arrangement)
            if (data.open)
                gallery.frame.miniPlayerController.open()
            wait(1200) // lets the notice slide in and the pictures load
            const path = testHelper.artifactsDir + "/gallery_" + data.tag + ".png"
            let saved = false
            verify(gallery.grabToImage(result => saved = result.saveToFile(path)))
            tryVerify(() => saved, 5000, "saved " + path)
        }
    }
}
