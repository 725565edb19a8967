import QtQuick

// The Drive listing with the properties and actions of GDriveListing, counting the actions.
QtObject {
    property bool loading: false
    property bool failed: false
    property bool notConfigured: false
    property bool accessEnded: false
    property string failureText: ""
    property bool cancelled: false
    property bool waitingForBrowser: false
    property bool showingOffline: false
    property var items: []
    property int reloads: 0
    property int cancels: 0
    property var kept: []
    property var removed: []
    function reload() { reloads += 1 }
    function keepOffline(index) { kept = kept.concat([index]) }
    function removeOffline(index) { removed = removed.concat([index]) }
    function cancelConsent() { cancels += 1 }
    function trackFor(index) { return null }
}
