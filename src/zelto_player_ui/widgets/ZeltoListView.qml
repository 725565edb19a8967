import QtQuick

// A list without a moving highlight. Given no highlight, ListView still makes an invisible one
// and animates it towards each new current item and size, which redraws the whole window at
// full frame rate for seconds at a time; no list of ours draws a highlight.
ListView {
    highlightFollowsCurrentItem: false
}
