import QtQuick
import QtTest
import ZeltoMusic

Item {
    id: window
    width: 1200
    height: 800

    TestCase {
        name: "CloudPage"
        when: windowShown

        property var page
        readonly property var drive: Zelto.drive

        function shown(name) {
            let item = findChild(page, name)
            verify(item !== null, name)
            for (let at = item; at && at !== page; at = at.parent)
                if (!at.visible)
                    return false
            return true
        }

        function init() {
            Object.assign(drive, {loading: false, failed: false, notConfigured: false, accessEnded: false,
                                  failureText: "", cancelled: false, waitingForBrowser: false,
                                  showingOffline: false, reloads: 0, cancels: 0, kept: [], removed: []})
            const component = Qt.createComponent(cloudPageUrl)
            verify(component.status === Component.Ready, component.errorString())
            page = component.createObject(window, {width: window.width, height: window.height})
        }

        function cleanup() {
            page.destroy()
        }

        function test_aWaitingSignInOffersCancel() {
            compare(drive.reloads, 1)
            drive.loading = true
            drive.waitingForBrowser = true
            verify(shown("driveWaiting") && shown("driveCancelConsent"))
            verify(!shown("driveList") && !shown("driveMessage"))
            compare(findChild(page, "driveWaiting").text,
                    "waiting for google sign-in in your browser")
            mouseClick(findChild(page, "driveCancelConsent"))
            compare(drive.cancels, 1)

            drive.loading = false
            drive.waitingForBrowser = false
            drive.cancelled = true
            verify(!shown("driveCancelConsent"))
            verify(shown("driveMessage") && shown("driveRetry"))
            compare(findChild(page, "driveMessage").text, "google sign-in was cancelled")
            mouseClick(findChild(page, "driveRetry"))
            compare(drive.reloads, 2)
        }

        ListModel {
            id: listed
            ListElement { name: "song.mp3"; thumbnailLink: ""; durationMs: 183500; offline: true }
            ListElement { name: "new.mp3"; thumbnailLink: ""; durationMs: 0; offline: false }
        }

        // Each row shows its file's length from the listing, and none while it is unknown.
        function test_rowsShowTheListedLength() {
            drive.items = listed
            let rows = []
            tryVerify(() => (rows = findAllRows(page)).length === 2)
            const byName = {}
            for (const row of rows)
                byName[row.title] = row.durationMs
            compare(byName["song.mp3"], 183500)
            compare(byName["new.mp3"], 0)
            drive.items = []
        }

        // A kept row is marked and offers to remove its copy; the others offer to keep one.
        function test_keptRowsAreMarkedAndTheirMenuTurns() {
            drive.items = listed
            let rows = []
            tryVerify(() => (rows = findAllRows(page)).length === 2)
            for (const row of rows) {
                const kept = row.title === "song.mp3"
                const mark = findChild(row, "driveRowOffline")
                compare(mark.visible, kept, row.title)
                compare(row.menuEntries.length, 1)
                const entry = row.menuEntries[0]
                compare(entry.text, kept ? "remove offline copy" : "keep offline")
                entry.triggered()
                compare(kept ? drive.removed : drive.kept, [row.index])
            }
            compare(drive.kept.length + drive.removed.length, 2)
            drive.items = []
        }

        // Drive out of reach: the kept rows are shown under a sentence saying so.
        function test_theOfflineListingSaysSo() {
            verify(!shown("driveOfflineNotice"))
            drive.showingOffline = true
            drive.items = listed
            verify(shown("driveOfflineNotice") && shown("driveList"))
            verify(!shown("driveMessage"))
            compare(findChild(page, "driveOfflineNotice").text,
                    "google drive is out of reach; showing the music kept offline")
            drive.items = []
        }

        function findAllRows(item) {
            let found = []
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === "driveRow")
                    found.push(child)
                found = found.concat(findAllRows(child))
            }
            return found
        }

        function test_failureTexts_data() {
            return [
                {tag: "access ended", notConfigured: false, accessEnded: true,
                 failureText: "Google Drive access has ended (it was revoked or expired). Connect again to see your music.",
                 shownText: "Google Drive access has ended (it was revoked or expired). Connect again to see your music.",
                 button: "connect google drive"},
                {tag: "not set up", notConfigured: true,
                 failureText: "google drive is not set up: add clientId and clientSecret under [google] in /home/someone/.config/zeltomusic/zeltomusic.conf",
                 shownText: "google drive is not set up: add clientId and clientSecret under [google] in /home/someone/.config/zeltomusic/zeltomusic.conf",
                 button: "retry"},
                {tag: "any other failure", notConfigured: false,
                 failureText: "Google Drive refused the request (HTTP 500).",
                 shownText: "unable to load google drive", button: "retry"}
            ]
        }

        function test_failureTexts(data) {
            drive.failed = true
            drive.notConfigured = data.notConfigured
            drive.accessEnded = data.accessEnded ?? false
            drive.failureText = data.failureText
            verify(shown("driveMessage") && shown("driveRetry"))
            verify(!shown("driveList") && !shown("driveCancelConsent"))
            compare(findChild(page, "driveMessage").text, data.shownText)
            const button = findChild(page, "driveRetry")
            compare(button.text, data.button)
            mouseClick(button)
            compare(drive.reloads, 2)
        }
    }
}
