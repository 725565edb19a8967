import QtQuick
import QtTest
import zelto_player_ui

Item {
    id: scene
    width: 1000
    height: 700

    Component {
        id: rowComponent
        ZeltoMusicInfoWithAlbumArt {
            title: "Midnight City LIGHTS"
            composer: "Aurora Vale"
            durationMs: 187900
        }
    }
    Component {
        id: sidePlayerComponent
        ZeltoSidePlayer {
            width: 300
            height: 700
        }
    }
    Component {
        id: lyricsComponent
        Text { objectName: "givenLyrics"; text: "la la" }
    }
    SignalSpy {
        id: tapSpy
        signalName: "tapped"
    }
    SignalSpy {
        id: reorderSpy
        signalName: "reorder"
    }

    // A picture far larger than a thumbnail, painted once the scene shows: violet with a red
    // strip down the left edge and a green one down the right, each cropped off in a square.
    Canvas {
        id: largePicture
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
        id: thumbnailComponent
        ZeltoRoundedImage { width: 50; height: 50 }
    }

    readonly property var threeTracks: [
        { title: "First", composer: "Ann" },
        { title: "Second" },
        { title: "Third", composer: "Cy" }
    ]

    TestCase {
        name: "TrackViews"
        when: windowShown

        function largePictureUrl() {
            largePicture.requestPaint()
            tryVerify(() => largePicture.available)
            return largePicture.toDataURL()
        }

        function test_durationOnlyOnWideRows_data() {
            return [
                { tag: "757", width: 757, shown: true },
                { tag: "756", width: 756, shown: false },
                { tag: "400", width: 400, shown: false }
            ]
        }

        function test_durationOnlyOnWideRows(data) {
            const row = createTemporaryObject(rowComponent, scene, { width: data.width })
            const duration = findChild(row, "durationLabel")
            compare(duration.visible, data.shown)
            compare(duration.text, "⌚ 03:07")
            if (!data.shown)
                compare(findChild(row, "titleLabel").parent.width, data.width - 145)
        }

        function test_titleLowerCaseWithTooltipUnchanged() {
            const row = createTemporaryObject(rowComponent, scene, { width: 800 })
            compare(findChild(row, "titleLabel").text, "midnight city lights")
            compare(findChild(row, "composerLabel").text, "♪ aurora vale")
            mouseMove(row, 100, 20)
            const tip = findChild(row, "titleTip")
            wait(1200)
            verify(!tip.opened, "the tooltip waits two seconds")
            tryCompare(tip, "opened", true, 2000)
            compare(tip.text, "Midnight City LIGHTS")
            verify(tip.y >= row.height - 1, "the tooltip sits below the row")
            mouseMove(scene, 900, 690)
        }

        function test_rowWithoutArtShowsPlaceholderAndReportsTaps() {
            const row = createTemporaryObject(rowComponent, scene, { width: 500 })
            const art = findChild(row, "albumArt")
            verify(art.showsPlaceholder)
            compare(art.placeholder, ZeltoTheme.rowPlaceholderImage)
            verify(ZeltoTheme.rowPlaceholderImage !== ZeltoTheme.panelPlaceholderImage)
            tapSpy.target = row
            tapSpy.clear()
            mouseClick(row, 200, 20)
            compare(tapSpy.count, 1)
            // A swipe that starts on the row and ends on it is no tap.
            mouseDrag(row, 300, 20, -250, 0)
            compare(tapSpy.count, 1)
        }

        function test_upNextRows() {
            const panel = createTemporaryObject(sidePlayerComponent, scene,
                                                { playlist: threeTracks, currentIndex: 2 })
            const list = panel.upNextList
            compare(list.count, 3)
            tryVerify(() => list.itemAtIndex(2) !== null)
            compare(findChild(list.itemAtIndex(0), "composerLabel").text, "Ann")
            compare(findChild(list.itemAtIndex(1), "composerLabel").text, "unknown")
            compare(list.itemAtIndex(2).current, true)
            compare(list.itemAtIndex(0).current, false)
            compare(findChild(panel, "heading").text, "up next")
            compare(list.footerItem.text, "you've hit the rock bottom 😋")
            verify(findChild(panel, "albumArt").showsPlaceholder)
            compare(findChild(panel, "albumArt").placeholder, ZeltoTheme.panelPlaceholderImage)
        }

        function test_emptyListShowsOnlyClosingLine() {
            const panel = createTemporaryObject(sidePlayerComponent, scene)
            compare(panel.upNextList.count, 0)
            verify(panel.upNextList.footerItem.visible)
        }

        function test_lyricsReplaceListAndClosingLine() {
            const panel = createTemporaryObject(sidePlayerComponent, scene,
                                                { playlist: threeTracks, lyrics: lyricsComponent })
            verify(!panel.upNextList.visible)
            verify(findChild(panel, "givenLyrics") !== null)
            verify(findChild(panel, "givenLyrics").visible)
            verify(findChild(panel, "heading").visible)
            verify(findChild(panel, "albumArt").visible)
        }

        function test_lyricsOriginOverTheLyrics() {
            const panel = createTemporaryObject(sidePlayerComponent, scene, {
                playlist: threeTracks,
                lyrics: lyricsComponent,
                lyricsOrigin: "LRCLIB"
            })
            const origin = findChild(panel, "lyricsOrigin")
            verify(origin.visible)
            compare(origin.text, "lyrics: LRCLIB")
            verify(origin.font.pixelSize < findChild(panel, "heading").font.pixelSize)
            const lyrics = findChild(panel, "givenLyrics")
            verify(lyrics.mapToItem(panel, 0, 0).y >= origin.mapToItem(panel, 0, origin.height).y)
            // Only lyrics have an origin.
            panel.lyrics = null
            verify(!origin.visible)
            verify(panel.upNextList.visible)
        }

        // Drop positions count the rows before the dragged one is taken out.
        function test_dragReportsPositions_data() {
            return [
                { tag: "first to end", from: 0, dropY: 3 * 56 + 20, expected: [0, 3] },
                { tag: "last to start", from: 2, dropY: 4, expected: [2, 0] },
                { tag: "first below second", from: 0, dropY: 2 * 56 - 6, expected: [0, 2] },
                { tag: "dropped in place", from: 1, dropY: 56 + 30, expected: null }
            ]
        }

        function test_dragReportsPositions(data) {
            const panel = createTemporaryObject(sidePlayerComponent, scene, { playlist: threeTracks })
            const list = panel.upNextList
            tryVerify(() => list.itemAtIndex(2) !== null)
            reorderSpy.target = panel
            reorderSpy.clear()
            const row = list.itemAtIndex(data.from)
            mousePress(row, 100, 28)
            const target = list.contentItem.mapToItem(row, 100, data.dropY)
            for (let step = 1; step <= 8; ++step)
                mouseMove(row, 100, 28 + (target.y - 28) * step / 8)
            mouseRelease(row, 100, target.y)
            if (data.expected === null) {
                compare(reorderSpy.count, 0)
                return
            }
            compare(reorderSpy.count, 1)
            compare(reorderSpy.signalArguments[0][0], data.expected[0])
            compare(reorderSpy.signalArguments[0][1], data.expected[1])
            compare(list.count, 3, "the view leaves the order to its owner")
        }

        function test_tapOnUpNextRowDoesNothing() {
            const panel = createTemporaryObject(sidePlayerComponent, scene, { playlist: threeTracks })
            tryVerify(() => panel.upNextList.itemAtIndex(2) !== null)
            reorderSpy.target = panel
            reorderSpy.clear()
            mouseClick(panel.upNextList.itemAtIndex(1), 100, 28)
            compare(reorderSpy.count, 0)
        }

        function test_thumbnailDecodesNoLargerThanItNeeds() {
            const thumbnail = createTemporaryObject(thumbnailComponent, scene,
                                                    { source: largePictureUrl() })
            const picture = findChild(thumbnail, "roundedPicture")
            tryCompare(picture, "status", Image.Ready)
            verify(!thumbnail.showsPlaceholder)
            // Covers 100 x 100 (twice the drawn size) with the picture's 3:2 shape.
            compare(picture.implicitHeight, 100)
            compare(picture.implicitWidth, 150)
        }

        // The picture covers the square as a centred crop (neither strip shows) and the corners
        // are cut round: the scene shows through them.
        function test_roundedPictureCropsAndCutsCorners() {
            const thumbnail = createTemporaryObject(thumbnailComponent, scene,
                                                    { source: largePictureUrl(), radius: 20,
                                                      x: 100, y: 100, width: 60, height: 60 })
            tryCompare(findChild(thumbnail, "roundedPicture"), "status", Image.Ready)
            waitForRendering(thumbnail)
            const shot = grabImage(thumbnail)
            const violet = Qt.color("#6c2bd9")
            for (const [x, y] of [[30, 30], [1, 30], [58, 30], [30, 1]])
                verify(Qt.colorEqual(shot.pixel(x, y), violet), `${x},${y}: ${shot.pixel(x, y)}`)
            verify(!Qt.colorEqual(shot.pixel(1, 1), violet), `corner: ${shot.pixel(1, 1)}`)
        }
    }
}
