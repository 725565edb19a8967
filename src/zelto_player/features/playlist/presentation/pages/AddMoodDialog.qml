import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls
import zelto_player_ui
import ZeltoMusic

// The "add mood" dialog over a darkened screen: "create" makes a mood playlist of the emoji
// and name and closes it; what is wrong with them shows in the dialog. A tap outside closes it.
Popup {
    id: root
    objectName: "addMoodDialog"

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 350
    height: (parent ? parent.height : 600) / 2
    modal: true
    closePolicy: Popup.CloseOnPressOutside
    padding: 0
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 } }
    background: Rectangle { color: ZeltoTheme.baseColor; radius: 20 }
    onOpened: {
        emojiField.text = ""
        nameField.text = ""
        problem.text = ""
    }

    function create() {
        problem.text = Zelto.playlists.create(emojiField.text, nameField.text)
        if (problem.text === "")
            close()
    }

    BlurryContainer {
        anchors.fill: parent
        blur: 1
        radius: 20
        Flickable {
            anchors.fill: parent
            contentHeight: form.implicitHeight
            clip: true
            Column {
                id: form
                objectName: "addMoodForm"
                width: parent.width
                spacing: 10
                Text { text: "add mood"; color: "white"; font.pixelSize: 28; font.weight: Font.Black }
                Text { text: "mood emoji"; color: "white" }
                ZeltoTextField {
                    id: emojiField
                    objectName: "moodEmojiField"
                    width: parent.width
                    hint: "eg. 🔥, 😂"
                    iconName: "emoji"
                    onSubmitted: root.create()
                }
                Text { text: "mood name"; color: "white" }
                ZeltoTextField {
                    id: nameField
                    objectName: "moodNameField"
                    width: parent.width
                    hint: "eg. happy, sad"
                    iconName: "info"
                    onSubmitted: root.create()
                }
                Text {
                    id: problem
                    objectName: "moodProblem"
                    width: parent.width
                    visible: text !== ""
                    wrapMode: Text.WordWrap
                    color: "#ff8a80"
                }
                ZeltoIconButton {
                    objectName: "createMood"
                    label: "create"
                    onTapped: root.create()
                }
            }
        }
    }
}
