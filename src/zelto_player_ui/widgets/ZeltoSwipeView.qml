import QtQuick
import QtQuick.Controls.Basic

// A swipe view whose pages snap without a resize animation. The style's inner list animates an
// invisible highlight towards each new page size, and that animation can keep running long
// after it arrived, redrawing the whole window every frame.
SwipeView {
    id: root

    Binding {
        target: root.contentItem
        property: "highlightResizeDuration"
        value: 0
    }
    Binding {
        target: root.contentItem
        property: "highlightResizeVelocity"
        value: -1
    }
}
