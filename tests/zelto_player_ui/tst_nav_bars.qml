import QtQuick
import QtTest
import zelto_player_ui

Item {
    id: scene
    width: 800
    height: 700

    readonly property var pages: ["home", "library", "cloud", "stream", "settings"]
        .map(name => ({ name: name, icon: "cog" }))

    Component {
        id: sideComponent
        ZeltoSideNavBar {
            width: 250
            height: 700
            title: "zurovivavu."
            userName: "Ada LOVELACE"
            pages: scene.pages
            selectedIndex: 3
        }
    }
    Component {
        id: bottomComponent
        ZeltoBottomNavBar {
            width: 500
            pages: scene.pages
            selectedIndex: 3
        }
    }
    SignalSpy {
        id: spy
        signalName: "selected"
    }

    TestCase {
        name: "NavBars"
        when: windowShown

        readonly property var names: ["home", "library", "cloud", "stream", "settings"]

        function test_selectedIndexHighlightsOnlyThatPage() {
            const side = createTemporaryObject(sideComponent, scene)
            const bottom = createTemporaryObject(bottomComponent, scene, { y: 620 })
            for (let i = 0; i < names.length; ++i) {
                const entry = findChild(side, "navItem_" + names[i])
                compare(entry.background.color, i === 3 ? ZeltoTheme.glassColor : Qt.rgba(0, 0, 0, 0),
                        names[i])
                compare(findChild(bottom, "bottomItem_" + i).icon.opacity, i === 3 ? 1 : 0.3)
            }
        }

        function test_userArea() {
            const side = createTemporaryObject(sideComponent, scene)
            compare(findChild(side, "title").text, "zurovivavu.")
            compare(findChild(side, "userName").text, "ada lovelace")
            compare(findChild(side, "premiumLabel").text, "premium")
            side.userName = "Someone With A Name Far Too Long For Any Side Bar At All"
            verify(findChild(side, "userName").truncated)
            const userArea = findChild(side, "userDetail")
            compare(userArea.y + userArea.height, side.height)
        }

        function test_tapsReportPage() {
            const side = createTemporaryObject(sideComponent, scene)
            spy.target = side
            spy.clear()
            mouseClick(findChild(side, "navItem_library"))
            mouseClick(findChild(side, "navItem_stream"))
            compare(spy.signalArguments.map(args => args[0]), ["library", "stream"])

            const bottom = createTemporaryObject(bottomComponent, scene, { y: 620 })
            spy.target = bottom
            spy.clear()
            mouseClick(findChild(bottom, "bottomItem_1"))
            mouseClick(findChild(bottom, "bottomItem_3"))
            compare(spy.signalArguments.map(args => args[0]), [1, 3])
            compare(bottom.selectedIndex, 3, "the bar leaves the selection to its owner")
        }
    }
}
