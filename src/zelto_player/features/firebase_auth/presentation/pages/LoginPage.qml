import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import zelto_player_ui
import ZeltoMusic

// The sign-in screen: the column with its "login" and "register" tabs, and from 1000 wide
// the side image.
Item {
    id: root
    objectName: "loginPage"

    readonly property bool wide: width >= 1000

    // A new account signs in on the "login" tab, its address filled in.
    Connections {
        target: Zelto.auth
        function onRegistered(email) {
            loginPanel.prefill(email)
            tabs.setCurrentIndex(0)
        }
    }

    Row {
        anchors.fill: parent

        Rectangle {
            id: column
            width: root.wide ? 500 : root.width
            height: root.height
            color: ZeltoTheme.baseColor

            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: ZeltoTheme.glassColor
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 40
                spacing: 6

                Text {
                    text: "zurovivavu."
                    color: "white"
                    font.pixelSize: 40
                    font.weight: Font.Black
                }
                Text {
                    text: "your music anywhere"
                    color: ZeltoTheme.subtitleFontStyle.color
                    font.pixelSize: 14
                }
                Item { Layout.preferredHeight: 24 }

                TabBar {
                    id: tabs
                    objectName: "loginTabs"
                    Layout.fillWidth: true
                    currentIndex: panels.currentIndex
                    background: Rectangle { color: "transparent" }
                    AuthTab { text: "login" }
                    AuthTab { text: "register" }
                }

                ZeltoSwipeView {
                    id: panels
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    currentIndex: tabs.currentIndex
                    clip: true
                    Login { id: loginPanel }
                    // Built when its tab is first opened: most visits only sign in.
                    Loader {
                        active: SwipeView.isCurrentItem || item !== null
                        sourceComponent: Register {}
                    }
                }

                Text {
                    objectName: "accountsNote"
                    Layout.fillWidth: true
                    text: Zelto.auth.accountsProblem || Zelto.auth.accountsNote
                    color: Zelto.auth.accountsProblem ? "#ff8a80" : ZeltoTheme.subtitleFontStyle.color
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
        }

        SideArt {
            objectName: "loginSideImage"
            visible: root.wide
            width: root.width - column.width
            height: root.height
        }
    }
}
