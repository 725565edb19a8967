import QtQuick
import QtTest
import zelto_player_ui
import ZeltoTestSupport

Item {
    id: scene
    width: 800
    height: 600

    readonly property string lyricText: "[00:01.50]first line\n"
        + "not a timed line\n"
        + "[00:04.00]second line\n"
        + "[01:02.25]third line\n"
        + "[00:0x.00]broken stamp"

    Component {
        id: lyricsComponent
        ZeltoLyricsView {
            width: 400
            height: 120
            lyrics: scene.lyricText
        }
    }
    Component {
        id: snackbarComponent
        ZeltoSnackbarView {}
    }
    Component {
        id: modelComponent
        ZeltoSnackbar {}
    }
    Component {
        id: noticeComponent
        ZeltoCenterNotification { message: "volume up" }
    }

    TestCase {
        name: "LyricsAndNotices"
        when: windowShown

        function test_lyricsParsing() {
            const view = createTemporaryObject(lyricsComponent, scene)
            compare(view.lineCount, 3)
            compare(view.lines.map(line => line.timeMs), [1500, 4000, 62250])
            compare(view.lines.map(line => line.text), ["first line", "second line", "third line"])
            view.lyrics = ""
            compare(view.lineCount, 0)
        }

        // Text without a timed line is untimed lyrics: every line, none sung, scrolled by hand.
        function test_untimedLyricsArePlainLines() {
            const view = createTemporaryObject(lyricsComponent, scene, {
                lyrics: "\n[Chorus]\r\nfirst line\n\n  second line \n\n",
                positionMs: 5000,
                height: 40
            })
            verify(!view.timed)
            compare(view.lines.map(line => line.text), ["[Chorus]", "first line", "", "second line"])
            compare(view.currentLine, -1)
            compare(view.currentIndex, -1)
            verify(view.interactive)
            tryVerify(() => view.itemAtIndex(1) !== null)
            compare(findChild(view.itemAtIndex(1), "lineText").font.pixelSize,
                    ZeltoLyricsUI.otherLinePixelSize)
            verify(!findChild(view.itemAtIndex(1), "sungLine").visible)
            view.positionMs = 600000
            wait(400)
            compare(view.contentY, view.originY)
        }

        function test_lyricsFollowPosition_data() {
            return [
                { tag: "before the first", position: 0, line: -1 },
                { tag: "at the first", position: 1500, line: 0 },
                { tag: "between", position: 3999, line: 0 },
                { tag: "second", position: 4000, line: 1 },
                { tag: "after the last", position: 600000, line: 2 }
            ]
        }

        function test_lyricsFollowPosition(data) {
            const view = createTemporaryObject(lyricsComponent, scene, { positionMs: data.position })
            compare(view.currentLine, data.line)
            compare(view.currentIndex, data.line)
        }

        function test_sungLineStyleAndScroll() {
            const view = createTemporaryObject(lyricsComponent, scene, { positionMs: 62300, height: 40 })
            const style = ZeltoLyricsUI.getPlayingMainTextStyle()
            compare(style.pixelSize, 16)
            compare(style.weight, 700)
            compare(style.letterSpacing, -0.5)
            compare(style.color, "white")
            tryVerify(() => view.itemAtIndex(2) !== null)
            const sung = findChild(view.itemAtIndex(2), "sungLine")
            compare(sung.font.pixelSize, 16)
            compare(sung.font.weight, 700)
            // The view is shorter than the three lines: the last one is scrolled into it.
            tryVerify(() => view.contentY > 0)
        }

        function test_snackbarFollowsModel_data() {
            return [
                { tag: "info", kind: "info", color: Qt.rgba(0, 187 / 255, 249 / 255, 1), icon: "info" },
                { tag: "success", kind: "success", color: Qt.rgba(8 / 255, 71 / 255, 2 / 255, 1), icon: "tick" },
                { tag: "failure", kind: "failure", color: Qt.rgba(1, 0, 0, 1), icon: "error" }
            ]
        }

        function test_snackbarFollowsModel(data) {
            const model = createTemporaryObject(modelComponent, scene)
            const view = createTemporaryObject(snackbarComponent, scene, { model: model })
            const bar = view.bar
            verify(!bar.visible)
            model[data.kind]("saved to downloads")
            compare(view.barColor, data.color)
            compare(view.iconName, data.icon)
            compare(findChild(bar, "message").text, "saved to downloads")
            compare(bar.width, 300)
            compare(bar.radius, 10)
            // Slides in over a second with the circular ease-out: well past half way early on.
            wait(300)
            verify(bar.visible)
            verify(bar.y < bar.hiddenY && bar.y > bar.shownY)
            tryCompare(bar, "y", bar.shownY, 1500)
        }

        // Above the player bars at the bottom; the field being typed in sends it to the top.
        function test_snackbarStandsClearOfBarsAndTyping() {
            const model = createTemporaryObject(modelComponent, scene)
            const view = createTemporaryObject(snackbarComponent, scene, { model: model, bottomInset: 100 })
            model.info("saved")
            tryCompare(view.bar, "y", scene.height - 100 - 12 - view.bar.height, 1500)
            view.keepClear = Qt.rect(0, view.bar.y + 10, scene.width, 30)
            tryCompare(view.bar, "y", 12, 1500)
            view.keepClear = Qt.rect(0, 0, 0, 0)
            tryCompare(view.bar, "y", scene.height - 100 - 12 - view.bar.height, 1500)
        }

        // The close button ends the notice at once, long before its time is up.
        function test_snackbarCloses() {
            const model = createTemporaryObject(modelComponent, scene)
            const view = createTemporaryObject(snackbarComponent, scene, { model: model })
            model.failure("could not save")
            tryCompare(view.bar, "y", view.bar.shownY, 1500)
            mouseClick(findChild(view.bar, "closeNotice"))
            compare(model.showing, false)
            tryVerify(() => !view.bar.visible, 1500)
        }

        function test_snackbarSwipeDismisses() {
            const model = createTemporaryObject(modelComponent, scene)
            const view = createTemporaryObject(snackbarComponent, scene, { model: model })
            model.info("first")
            model.info("second")
            tryCompare(view.bar, "y", view.bar.shownY, 1500)
            mouseDrag(view.bar, 20, 20, 200, 0, Qt.LeftButton, Qt.NoModifier, 10)
            compare(model.showing, false)
            tryVerify(() => !view.bar.visible, 1500)
            // The next one follows once the first has slid out.
            tryCompare(model, "showing", true, 1500)
            compare(findChild(view.bar, "message").text, "second")
        }

        function test_snackbarNarrowWindow() {
            const model = createTemporaryObject(modelComponent, scene)
            const view = createTemporaryObject(snackbarComponent, scene, { model: model })
            scene.width = 200
            compare(view.bar.width, 176)
            scene.width = 800
            compare(view.bar.width, 300)
        }

        function test_centerNotification() {
            const notice = createTemporaryObject(noticeComponent, scene)
            compare(notice.width, 200)
            compare(notice.height, 200)
            compare(notice.radius, 20)
            compare(notice.blur, 15)
            compare(findChild(notice, "message").text, "volume up")
            compare(notice.opacity, 1)
            notice.shown = false
            wait(400)
            verify(notice.opacity > 0 && notice.opacity < 1, "fades over a second")
            tryCompare(notice, "visible", false, 1500)
        }
    }
}
