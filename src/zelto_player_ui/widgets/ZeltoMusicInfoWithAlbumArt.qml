import QtQuick
import QtQuick.Controls.Basic
import zelto_player_ui

// A track row: small cover, title and composer; the duration only on rows wider than 756. Rows
// that have a menu show a "..." that opens it.
Item {
    id: root

    property url albumArtUrl
    property string title
    // Absent (empty) reads "unknown".
    property string composer
    property real durationMs: 0
    property bool hasMenu: false

    signal tapped()
    signal pressedAndHeld()
    signal menuRequested()

    readonly property bool wide: width > 756

    implicitWidth: 400
    implicitHeight: 57

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: 1
        color: area.containsMouse ? ZeltoTheme.glassColor : "transparent"
    }

    MouseArea {
        id: area
        // A press that ends after a drag (a swipe of the list the row is in) is not a tap.
        property point pressedAt
        anchors.fill: parent
        hoverEnabled: true
        onPressed: mouse => pressedAt = Qt.point(mouse.x, mouse.y)
        onClicked: mouse => {
            if (Math.abs(mouse.x - pressedAt.x) <= Qt.styleHints.startDragDistance
                    && Math.abs(mouse.y - pressedAt.y) <= Qt.styleHints.startDragDistance)
                root.tapped()
        }
        // Handled here, a long press is not also a tap when the finger lifts.
        onPressAndHold: root.pressedAndHeld()
    }

    // Built while the pointer is over the row: a list of rows would otherwise hold a popup each.
    Loader {
        active: area.containsMouse
        sourceComponent: ToolTip {
            objectName: "titleTip"
            parent: root
            y: root.height
            delay: 2000
            text: root.title
            // Once the delay is set, so that it applies.
            Component.onCompleted: visible = true
        }
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -0.5
        spacing: 12

        ZeltoRoundedImage {
            objectName: "albumArt"
            width: 40
            height: 40
            radius: 4
            source: root.albumArtUrl
            placeholder: ZeltoTheme.rowPlaceholderImage
        }
        Column {
            width: root.wide ? root.width - 360 : Math.max(0, root.width - 145)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                objectName: "titleLabel"
                width: parent.width
                text: root.title.toLowerCase()
                color: "white"
                font.pixelSize: 14
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "composerLabel"
                width: parent.width
                text: "♪ " + (root.composer ? root.composer.toLowerCase() : "unknown")
                color: ZeltoTheme.subtitleFontStyle.color
                font: ZeltoTheme.subtitleFontStyle.font
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Text {
            objectName: "durationLabel"
            visible: root.wide
            width: 150
            anchors.verticalCenter: parent.verticalCenter
            text: "⌚ " + ZeltoTime.formatedTime(Math.floor(root.durationMs / 1000))
            color: "grey"
            font.pixelSize: 11
            font.bold: true
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        ZeltoIcon {
            name: "cloud"
            size: 18
            anchors.verticalCenter: parent.verticalCenter
        }
        ZeltoRoundButton {
            objectName: "rowMenuButton"
            visible: root.hasMenu
            iconName: "more_horizontal"
            tip: "more"
            size: 18
            anchors.verticalCenter: parent.verticalCenter
            onClicked: root.menuRequested()
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: ZeltoTheme.glassColor
    }
}
