import QtQuick

// The app's uploads panel reads the app's upload queue, which this stand-in module has none of;
// the page's own states are what the cases look at, with no upload under way.
Item {
    objectName: "uploadsPanel"
    visible: false
}
