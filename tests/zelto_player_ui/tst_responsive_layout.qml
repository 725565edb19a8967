import QtQuick
import QtTest
import zelto_player_ui

Item {
    id: scene
    width: 1920
    height: 900

TestCase {
    name: "ResponsiveLayout"
    when: windowShown

    Component {
        id: frameComponent
        ZeltoResponsiveLayoutV2 {
            height: 900
            content: Rectangle { color: "black" }
            bottomNavigation: ZeltoBottomNavBar {}
            sideNavigation: ZeltoSideNavBar {}
            sidePlayer: ZeltoSidePlayer {}
            miniPlayerBar: ZeltoBottomPlayerControllerMini { title: "a song" }
            nowPlaying: Rectangle { color: "navy" }
        }
    }

    function test_arrangementByWidth_data() {
        return [
            { tag: "599", width: 599, arrangement: "narrow", widthClass: "xs" },
            { tag: "600", width: 600, arrangement: "narrow", widthClass: "sm" },
            { tag: "1023", width: 1023, arrangement: "narrow", widthClass: "sm" },
            { tag: "1024", width: 1024, arrangement: "two", widthClass: "md" },
            { tag: "1439", width: 1439, arrangement: "two", widthClass: "md" },
            { tag: "1440", width: 1440, arrangement: "three", widthClass: "lg" },
            { tag: "1920", width: 1920, arrangement: "three", widthClass: "xl" }
        ]
    }

    function test_arrangementByWidth(data) {
        const frame = createTemporaryObject(frameComponent, scene, { width: data.width })
        compare(frame.arrangement, data.arrangement)
        compare(frame.widthClass, data.widthClass)
        const narrow = data.arrangement === "narrow"
        compare(findChild(frame, "sideNavSlot").visible, !narrow)
        compare(findChild(frame, "sidePlayerSlot").visible, data.arrangement === "three")
        compare(findChild(frame, "bottomNavSlot").height, narrow ? 60 : 0)
        compare(findChild(frame, "panel").visible, narrow)
    }

    function test_resizeKeepsPieces() {
        const frame = createTemporaryObject(frameComponent, scene, { width: 1920 })
        const content = frame.content
        frame.width = 500
        compare(frame.content, content)
        compare(content.width, 500)
        compare(content.height, 900 - 60)
        frame.width = 1500
        compare(content.width, 1500 - 250 - 300)
    }

    function test_panelHidesBottomBarWhileOpen() {
        const frame = createTemporaryObject(frameComponent, scene, { width: 500 })
        const bottomSlot = findChild(frame, "bottomNavSlot")
        const panel = findChild(frame, "panel")
        compare(frame.bottomBarVisible, true)
        tryCompare(panel, "y", 900 - 60 - 60)

        frame.miniPlayerController.open()
        compare(frame.bottomBarVisible, false)
        compare(bottomSlot.height, 0)
        tryCompare(panel, "y", 0)
        tryCompare(findChild(frame, "panelHeader"), "visible", false)

        // A redraw (new content, new bar, new width within the class) keeps the panel open.
        frame.content = Qt.createQmlObject('import QtQuick; Rectangle { color: "grey" }', frame)
        frame.bottomNavigation = Qt.createQmlObject(
                    'import zelto_player_ui; ZeltoBottomNavBar { selectedIndex: 2 }', frame)
        frame.width = 520
        compare(frame.miniPlayerController.isOpen, true)
        compare(bottomSlot.height, 0)
        compare(panel.y, 0)

        frame.miniPlayerController.close()
        compare(frame.bottomBarVisible, true)
        compare(bottomSlot.height, 60)
        tryCompare(panel, "y", 900 - 60 - 60)
        tryCompare(findChild(frame, "panelHeader"), "opacity", 1)
    }

    function test_dragOpensAndClosesPanel() {
        const frame = createTemporaryObject(frameComponent, scene, { width: 500 })
        const panel = findChild(frame, "panel")
        tryCompare(panel, "y", 780)
        // Up from the header, well past a quarter of the travel.
        mouseDrag(frame, 250, 810, 0, -500, Qt.LeftButton, Qt.NoModifier, 10)
        tryCompare(frame.miniPlayerController, "isOpen", true)
        compare(frame.bottomBarVisible, false)
        tryCompare(panel, "y", 0)
        mouseDrag(frame, 250, 300, 0, 500, Qt.LeftButton, Qt.NoModifier, 10)
        tryCompare(frame.miniPlayerController, "isOpen", false)
        compare(frame.bottomBarVisible, true)
        // A short drag settles back where it was.
        tryCompare(panel, "y", 780)
        mouseDrag(frame, 250, 810, 0, -60, Qt.LeftButton, Qt.NoModifier, 10)
        tryCompare(panel, "y", 780)
        compare(frame.miniPlayerController.isOpen, false)
    }
}
}
