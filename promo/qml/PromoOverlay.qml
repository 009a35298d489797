// SPDX-License-Identifier: GPL-3.0-or-later
// The view of a package overlay (QELCustomView): the picture, the scrolling content when the
// package asks for it, the close button and the tappable areas in the overlay's stacking
// order. Without scrolling: picture, close button, areas (an area takes its taps before the
// close button). With scrolling: the scrolling content (picture, areas) and above it the
// close button, which then takes every tap.
import QtQuick
import QtQuick.Controls
import Tavrin.Promo

Item {
    id: root
    objectName: "promoOverlay"
    required property QELCustomView view
    property bool fadeIn: false

    x: view.frame.x
    y: view.frame.y
    width: view.frame.width
    height: view.frame.height
    opacity: fadeIn ? 0 : 1

    // 0.2 s, the platform's default animation, for the fade-in and the closing fade.
    readonly property int fadeMs: 200

    Component.onCompleted: if (root.fadeIn) fadeInAnimation.start()
    NumberAnimation {
        id: fadeInAnimation
        target: root; property: "opacity"; to: 1; duration: root.fadeMs
    }
    NumberAnimation {
        id: closeAnimation
        target: root; property: "opacity"; to: 0; duration: root.fadeMs
        onFinished: root.view.finishRemoving()
    }
    Connections {
        target: root.view
        function onClosingChanged() {
            if (root.view.closing) {
                fadeInAnimation.stop()
                closeAnimation.start()
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "promoContent"
        anchors.fill: parent
        clip: true
        interactive: root.view.scrolls
        contentWidth: root.view.contentSize.width
        contentHeight: root.view.contentSize.height
        boundsBehavior: Flickable.StopAtBounds

        Rectangle {
            visible: root.view.scrolls
            width: Math.max(scroller.width, scroller.contentWidth)
            height: Math.max(scroller.height, scroller.contentHeight)
            color: "black"
        }
        PromoPicture {
            objectName: "promoPicture"
            x: root.view.pictureRect.x
            y: root.view.pictureRect.y
            width: root.view.pictureRect.width
            height: root.view.pictureRect.height
            image: root.view.img
            visible: root.view.hasImage
        }
        // The close button below the areas when the overlay does not scroll.
        MouseArea {
            objectName: "promoCloseBelow"
            width: root.width; height: root.height
            enabled: root.view.tapClose && !root.view.scrolls
            visible: enabled
            onClicked: root.view.action()
        }
        Repeater {
            model: root.view.list
            delegate: MouseArea {
                id: area
                required property QELInteractionView modelData
                objectName: "promoArea"
                x: modelData.frame.x
                y: modelData.frame.y
                width: modelData.frame.width
                height: modelData.frame.height
                onClicked: modelData.action()
                // The touch glow while pressed.
                Rectangle {
                    anchors.fill: parent
                    radius: Math.min(width, height) / 2
                    color: "white"
                    opacity: area.pressed ? 0.18 : 0
                }
            }
        }
        ScrollIndicator.vertical: ScrollIndicator {
            id: indicator
            active: root.view.scrolls
        }
    }
    // Flashes the scroll indicator once when the overlay appears.
    Timer {
        running: root.view.scrolls
        interval: 1000
        onTriggered: indicator.active = Qt.binding(() => scroller.moving)
    }

    // The close button above the scrolling content.
    MouseArea {
        objectName: "promoCloseAbove"
        anchors.fill: parent
        enabled: root.view.tapClose && root.view.scrolls
        visible: enabled
        onClicked: root.view.action()
    }
}
