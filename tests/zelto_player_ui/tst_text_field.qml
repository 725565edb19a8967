import QtQuick
import QtTest
import zelto_player_ui

Item {
    id: scene
    width: 600
    height: 300

    Component {
        id: fieldComponent
        ZeltoTextField { width: 400 }
    }
    SignalSpy {
        id: submitSpy
        signalName: "submitted"
    }

    TestCase {
        name: "TextField"
        when: windowShown

        function typeInto(field, text) {
            field.forceActiveFocus()
            for (const ch of text)
                keyClick(ch)
        }

        function test_defaults() {
            const field = createTemporaryObject(fieldComponent, scene)
            compare(field.placeholderText, "search music, artist, playlist, album")
            compare(field.iconName, "search")
            compare(field.echoMode, TextInput.Normal)
        }

        function test_obscuredFieldRefusesCopyAndCutButPastes() {
            const field = createTemporaryObject(fieldComponent, scene, { obscure: true })
            typeInto(field, "hunter2")
            compare(field.displayText, "•••••••")
            testHelper.clipboardText = "before"

            field.selectAll()
            keySequence(StandardKey.Copy)
            field.copy()
            compare(testHelper.clipboardText, "before")
            keySequence(StandardKey.Cut)
            field.cut()
            compare(field.text, "hunter2")
            compare(testHelper.clipboardText, "before")
            verify(!findChild(field, "copyItem").enabled)
            verify(!findChild(field, "cutItem").enabled)

            field.cursorPosition = field.length
            keySequence(StandardKey.Paste)
            compare(field.text, "hunter2before")
            compare(field.displayText, "•••••••••••••")
            verify(findChild(field, "pasteItem").enabled)
        }

        function test_plainFieldCopiesAndCuts() {
            const field = createTemporaryObject(fieldComponent, scene)
            typeInto(field, "lofi")
            compare(field.displayText, "lofi")
            field.selectAll()
            verify(findChild(field, "copyItem").enabled)
            keySequence(StandardKey.Copy)
            compare(testHelper.clipboardText, "lofi")
            keySequence(StandardKey.Cut)
            compare(field.text, "")
        }

        function test_submitPassesTextAndKeepsIt_data() {
            return [
                { tag: "empty", typed: "" },
                { tag: "words", typed: "daft punk" }
            ]
        }

        function test_submitPassesTextAndKeepsIt(data) {
            const field = createTemporaryObject(fieldComponent, scene)
            submitSpy.target = field
            submitSpy.clear()
            typeInto(field, data.typed)
            keyClick(Qt.Key_Return)
            compare(submitSpy.count, 1)
            compare(submitSpy.signalArguments[0][0], data.typed)
            compare(field.text, data.typed)
        }
    }
}
