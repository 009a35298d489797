// SPDX-License-Identifier: GPL-3.0-or-later
// The favourites picker: every preset with its star; a tap stars or unstars it, confirmed by
// the progress overlay, which blocks the page while it shows.
pragma ComponentBehavior: Bound

import QtQuick
import Tavrin.Overlay
import Tavrin.Tunings

Rectangle {
    id: page
    required property QtObject controller
    property real renderScale: 1
    readonly property QELFavoriteSelViewController picker: controller as QELFavoriteSelViewController

    color: "#050b12"
    width: 320; height: 431

    TuningTitleBar {
        id: bar
        width: page.width
        title: page.picker.title
        leftText: "Back"
        onLeftClicked: page.picker.goBack()
    }
    Text {
        id: error
        objectName: "storeError"
        anchors { left: parent.left; right: parent.right; top: bar.bottom; margins: 8 }
        visible: text !== ""
        height: visible ? implicitHeight : 0
        text: page.picker.storeError
        wrapMode: Text.WordWrap
        color: "#ff7a6b"
        font { family: "Liberation Sans"; pixelSize: 12 }
    }
    TuningList {
        id: list
        objectName: "tbModes"
        anchors { left: parent.left; right: parent.right; top: error.visible ? error.bottom : bar.bottom; bottom: parent.bottom }
        model: page.picker.model
        delegate: QELTuningModeCell {
            width: list.width
            renderScale: page.renderScale
            onTapped: (section, row) => page.picker.didSelectRowAtIndexPath(section, row)
            onStarTapped: (tag) => page.picker.star(tag)
        }
    }
    Component.onCompleted: list.bringIntoView(-1)

    ProgressOverlayView {
        objectName: "HUD"
        overlay: page.picker.HUD
        renderScale: page.renderScale
    }
}
