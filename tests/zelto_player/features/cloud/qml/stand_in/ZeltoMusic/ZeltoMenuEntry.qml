import QtQuick.Controls.Basic

// A menu entry of the app, without its look.
MenuItem {
    property string iconName
}
