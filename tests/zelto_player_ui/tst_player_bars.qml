import QtQuick
import QtTest
import zelto_player_ui

Item {
    id: scene
    width: 1400
    height: 400

    Component {
        id: sliderComponent
        ZeltoSlider { duration: 200000 }
    }
    Component {
        id: desktopComponent
        ZeltoBottomPlayerControllerDesktop {
            width: 1400
            title: "A Very Long Title That Keeps Going Well Past The Edge Of Any Bar Whatsoever At All"
            position: 187900
            duration: 75 * 60 * 1000
        }
    }
    Component {
        id: miniComponent
        ZeltoBottomPlayerControllerMini {
            width: 400
            title: "A Very Long Title That Keeps Going Well Past The Edge Of Any Bar"
        }
    }
    Component {
        id: iconButtonComponent
        ZeltoIconButton {}
    }
    SignalSpy {
        id: spy
    }

    TestCase {
        name: "PlayerBars"
        when: windowShown

        function watch(target, signalName) {
            spy.target = null
            spy.signalName = signalName
            spy.target = target
            spy.clear()
        }

        function test_formatedTime_data() {
            return [
                { tag: "0", seconds: 0, text: "00:00" },
                { tag: "187", seconds: 187, text: "03:07" },
                { tag: "fraction cut", seconds: 187.9, text: "03:07" },
                { tag: "62:05", seconds: 3725, text: "62:05" },
                { tag: "100 minutes", seconds: 6000, text: "100:00" },
                { tag: "absent", seconds: undefined, text: "00:00" }
            ]
        }

        function test_formatedTime(data) {
            compare(ZeltoTime.formatedTime(data.seconds), data.text)
        }

        function test_sliderSeeksContinuouslyWhileDragging() {
            const slider = createTemporaryObject(sliderComponent, scene, { position: 0 })
            compare(slider.width, 400)
            compare(slider.height, 25)
            watch(slider, "changed")
            mousePress(slider, 1, 12)
            for (let x = 20; x <= 400; x += 20)
                mouseMove(slider, x, 12)
            mouseRelease(slider, 400, 12)
            verify(spy.count >= 10, "called " + spy.count + " times")
            const values = spy.signalArguments.map(args => args[0])
            for (let i = 1; i < values.length; ++i)
                verify(values[i] > values[i - 1], JSON.stringify(values))
            compare(values[values.length - 1], 200000)
            verify(values.every(Number.isInteger))
        }

        function test_sliderPosition_data() {
            return [
                { tag: "absent", position: undefined, value: 0 },
                { tag: "null", position: null, value: 0 },
                { tag: "fraction cut", position: 1234.9, value: 1234 },
                { tag: "beyond the end", position: 999999, value: 200000 }
            ]
        }

        function test_sliderPosition(data) {
            const slider = createTemporaryObject(sliderComponent, scene, { position: data.position })
            compare(slider.value, data.value)
            compare(slider.from, 0)
            compare(slider.to, 200000)
        }

        function test_desktopBarLabels() {
            const bar = createTemporaryObject(desktopComponent, scene)
            compare(findChild(bar, "positionLabel").text, "03:07")
            compare(findChild(bar, "durationLabel").text, "75:00")
            const title = findChild(bar, "titleLabel")
            verify(title.truncated)
            compare(title.lineCount, 1)
            bar.position = undefined
            compare(findChild(bar, "positionLabel").text, "00:00")
            compare(findChild(bar, "slider").value, 0)
        }

        function test_playingChoosesIcons() {
            const desktop = createTemporaryObject(desktopComponent, scene, { playing: true })
            const mini = createTemporaryObject(miniComponent, scene, { playing: true })
            compare(findChild(desktop, "playPauseButton").iconName, "pause")
            compare(findChild(mini, "playPauseButton").iconName, "pause")
            desktop.playing = false
            mini.playing = false
            compare(findChild(desktop, "playPauseButton").iconName, "play")
            compare(findChild(mini, "playPauseButton").iconName, "play")
            compare(findChild(desktop, "lyricsButton").tip, "lyrics")
        }

        // Each end-of-track mode has an icon and a tooltip of its own.
        function test_playModeChoosesIconAndTip_data() {
            return [
                { tag: "shuffle", mode: "shuffle", icon: "shuffle", tip: "shuffle" },
                { tag: "in order", mode: "inOrder", icon: "in_order", tip: "in order" },
                { tag: "repeat all", mode: "repeatAll", icon: "loop", tip: "repeat all" },
                { tag: "repeat one", mode: "loop", icon: "repeat_one", tip: "repeat one" }
            ]
        }

        function test_playModeChoosesIconAndTip(data) {
            const desktop = createTemporaryObject(desktopComponent, scene, { playMode: data.mode })
            const button = findChild(desktop, "loopShuffleButton")
            compare(button.iconName, data.icon)
            compare(button.tip, data.tip)
            tryCompare(button.contentItem, "status", Image.Ready)
        }

        function test_desktopButtonsCallTheirActions_data() {
            return [
                { tag: "previous", button: "previousButton", signal: "previousClicked" },
                { tag: "play/pause", button: "playPauseButton", signal: "playPauseClicked" },
                { tag: "next", button: "nextButton", signal: "nextClicked" },
                { tag: "lyrics", button: "lyricsButton", signal: "lyricsClicked" },
                { tag: "loop/shuffle", button: "loopShuffleButton", signal: "loopShuffleClicked" }
            ]
        }

        function test_desktopButtonsCallTheirActions(data) {
            const bar = createTemporaryObject(desktopComponent, scene)
            watch(bar, data.signal)
            mouseClick(findChild(bar, data.button))
            compare(spy.count, 1)
        }

        function test_desktopSeekReportsMilliseconds() {
            const bar = createTemporaryObject(desktopComponent, scene, { position: 0 })
            watch(bar, "seekRequested")
            const slider = findChild(bar, "slider")
            mouseClick(slider, slider.width / 2, 12)
            compare(spy.count, 1)
            fuzzyCompare(spy.signalArguments[0][0], 75 * 60 * 1000 / 2, 75 * 60 * 1000 / 50)
        }

        function test_desktopBarShrinksInsteadOfWrapping() {
            const bar = createTemporaryObject(desktopComponent, scene)
            const naturalHeight = bar.implicitHeight
            compare(bar.contentScale, 1)
            bar.width = 500
            verify(bar.contentScale < 1)
            fuzzyCompare(bar.implicitWidth * bar.contentScale, 500, 20)
            compare(bar.implicitHeight, naturalHeight)
        }

        function test_miniBar() {
            const mini = createTemporaryObject(miniComponent, scene, { colors: ["#ff0000", "#00ff00"] })
            compare(mini.blur, 20)
            compare(mini.tint, Qt.rgba(1, 0, 0, 0.1))
            compare(findChild(mini, "titleLabel").width, 200)
            verify(findChild(mini, "titleLabel").truncated)
            mini.colors = []
            compare(mini.tint, Qt.rgba(0, 0, 0, 0))
            watch(mini, "nextClicked")
            mouseClick(findChild(mini, "nextButton"))
            compare(spy.count, 1)
        }

        function test_iconButtonFill() {
            const button = createTemporaryObject(iconButtonComponent, scene, { label: "choose" })
            compare(button.width, 200)
            compare(button.height, 35)
            compare(button.background.color, Qt.rgba(15 / 255, 1 / 255, 200 / 255, 1))
            button.fill = "#084702"
            compare(button.background.color, Qt.rgba(8 / 255, 71 / 255, 2 / 255, 1))
            watch(button, "tapped")
            mouseClick(button, 190, 30)
            compare(spy.count, 1)
        }

        // A track on its way shows a spinner in place of the play button's icon; idle bars make
        // none.
        function test_loadingShowsASpinner_data() {
            return [{ tag: "desktop", component: desktopComponent },
                    { tag: "mini", component: miniComponent }]
        }
        function test_loadingShowsASpinner(data) {
            const bar = createTemporaryObject(data.component, scene)
            const button = findChild(bar, "playPauseButton")
            verify(button)
            compare(findChild(button, "busyIndicator"), null)
            bar.loading = true
            tryVerify(() => findChild(button, "busyIndicator") !== null)
            verify(findChild(button, "busyIndicator").running)
            bar.loading = false
            tryVerify(() => findChild(button, "busyIndicator") === null)
        }
    }
}
