import QtQuick

// Open/closed state of a slide-up panel.
QtObject {
    property bool isOpen: false

    function open() {
        isOpen = true
    }

    function close() {
        isOpen = false
    }
}
