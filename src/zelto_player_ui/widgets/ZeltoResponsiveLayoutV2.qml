import QtQuick
import zelto_player_ui

// Arranges the signed-in screen by width: three columns from 1440, two from 1024, and below
// that the narrow arrangement with a bottom bar and a slide-up now-playing panel. Two columns
// have no side player: the now-playing panel opens over them when asked for (`openNowPlaying`).
// The pieces are placed into slots once, so switching arrangements keeps every page's state.
Item {
    id: root

    property Item sideNavigation
    property Item bottomNavigation
    property Item desktopPlayerBar
    property Item miniPlayerBar
    property Item sidePlayer
    property Item content
    property Item nowPlaying

    readonly property string widthClass: width >= 1920 ? "xl"
                                       : width >= 1440 ? "lg"
                                       : width >= 1024 ? "md"
                                       : width >= 600 ? "sm" : "xs"
    // "narrow", "two" or "three".
    readonly property string arrangement: widthClass === "xl" || widthClass === "lg" ? "three"
                                        : widthClass === "md" ? "two" : "narrow"
    readonly property bool narrow: arrangement === "narrow"
    // How much of the content's bottom edge the player bars cover: lists keep this much room
    // below their last row.
    readonly property real bottomInset: narrow ? (miniPlayerBar && miniPlayerBar.visible ? panelHeader.height : 0)
                                               : desktopBarSlot.height

    // The window's bottom edge that the player bars and the bottom navigation take together.
    readonly property real coveredBottom: bottomInset + bottomNavSlot.height

    function openNowPlaying() { miniPlayerController.isOpen = true }
    function closeNowPlaying() { miniPlayerController.isOpen = false }

    // Open/closed state of the slide-up panel; the bottom bar follows it.
    readonly property ZeltoPanelController miniPlayerController: ZeltoPanelController {}
    readonly property bool bottomBarVisible: !miniPlayerController.isOpen
    readonly property alias panel: panel

    function _place(piece, slot) {
        if (!piece)
            return
        piece.parent = slot
        piece.anchors.fill = slot
    }

    onSideNavigationChanged: _place(sideNavigation, sideNavSlot)
    onBottomNavigationChanged: _place(bottomNavigation, bottomNavSlot)
    onDesktopPlayerBarChanged: _place(desktopPlayerBar, desktopBarSlot)
    onMiniPlayerBarChanged: _place(miniPlayerBar, panelHeader)
    onSidePlayerChanged: _place(sidePlayer, sidePlayerSlot)
    onContentChanged: _place(content, contentSlot)
    onNowPlayingChanged: _place(nowPlaying, nowPlayingSlot)
    // The side player holds what the panel showed.
    onArrangementChanged: if (arrangement === "three") closeNowPlaying()
    Component.onCompleted: {
        _place(sideNavigation, sideNavSlot)
        _place(bottomNavigation, bottomNavSlot)
        _place(desktopPlayerBar, desktopBarSlot)
        _place(miniPlayerBar, panelHeader)
        _place(sidePlayer, sidePlayerSlot)
        _place(content, contentSlot)
        _place(nowPlaying, nowPlayingSlot)
    }

    Item {
        id: sideNavSlot
        objectName: "sideNavSlot"
        width: 250
        height: parent.height
        visible: !root.narrow
    }

    Item {
        id: contentArea
        objectName: "contentArea"
        x: root.narrow ? 0 : 250
        width: root.width - x - (root.arrangement === "three" ? sidePlayerSlot.width : 0)
        height: root.height - (root.narrow ? bottomNavSlot.height : 0)

        Item {
            id: contentSlot
            anchors.fill: parent
        }
        Item {
            id: desktopBarSlot
            objectName: "desktopBarSlot"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: root.desktopPlayerBar ? root.desktopPlayerBar.implicitHeight : 0
            visible: !root.narrow
        }
    }

    Item {
        id: sidePlayerSlot
        objectName: "sidePlayerSlot"
        anchors.right: parent.right
        width: 300
        height: parent.height
        visible: root.arrangement === "three"
    }

    Item {
        id: panel
        objectName: "panel"
        readonly property real closedY: contentArea.height - 60
        // 0 closed, 1 open.
        readonly property real travel: closedY > 0 ? Math.max(0, Math.min(1, 1 - y / closedY)) : 1

        // Beyond the narrow arrangement it shows only while open: once closed it no longer stands
        // over the columns, not even while it slides away.
        visible: root.narrow || root.miniPlayerController.isOpen
        width: root.width
        height: root.height
        readonly property real restY: root.miniPlayerController.isOpen ? 0 : closedY

        y: drag.active ? Math.max(0, Math.min(closedY, restY + drag.translation.y)) : restY

        Behavior on y {
            enabled: !drag.active
            NumberAnimation { duration: 300; easing.type: Easing.OutCubic }
        }

        DragHandler {
            id: drag
            target: null
            xAxis.enabled: false
            onActiveChanged: {
                if (active)
                    return
                // A quarter of the travel is enough to switch ends.
                const moved = translation.y
                const open = root.miniPlayerController.isOpen
                if (open ? moved > panel.closedY / 4 : -moved > panel.closedY / 4)
                    root.miniPlayerController.isOpen = !open
            }
        }

        Item {
            id: nowPlayingSlot
            anchors.fill: parent
            opacity: panel.travel
            visible: panel.travel > 0
        }
        Item {
            id: panelHeader
            objectName: "panelHeader"
            width: parent.width
            height: 60
            opacity: 1 - Math.min(1, panel.travel * 9)
            enabled: !root.miniPlayerController.isOpen
            visible: root.narrow && opacity > 0
        }
    }

    Item {
        id: bottomNavSlot
        objectName: "bottomNavSlot"
        anchors.bottom: parent.bottom
        width: root.width
        // Hides at once, without animation, while the panel is open.
        height: root.narrow && root.bottomBarVisible ? 60 : 0
        visible: height > 0
        clip: true
    }
}
