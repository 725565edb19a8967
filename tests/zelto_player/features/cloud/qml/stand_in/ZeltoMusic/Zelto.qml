pragma Singleton
import QtQuick

// The two objects the cloud screen reaches: the Drive listing and the player.
QtObject {
    property GDriveListing drive: GDriveListing {}
    property QtObject player: QtObject {
        function play(track) {}
    }
}
