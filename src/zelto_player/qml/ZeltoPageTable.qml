pragma Singleton
import QtQuick

// The ordered pages of the main screen, in the order of LandingPage's page stack; the order is
// the meaning of the page index.
QtObject {
    readonly property var pages: [
        { name: "home", icon: "house" },
        { name: "library", icon: "albums" },
        { name: "cloud", icon: "cloud" },
        { name: "stream", icon: "waveform" },
        { name: "settings", icon: "cog" }
    ]
}
