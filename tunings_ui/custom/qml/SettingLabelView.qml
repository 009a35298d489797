// SPDX-License-Identifier: GPL-3.0-or-later
// Draws one QELStringSettingLabel: the tuner's string widget with the selection overlay on
// top. A tap or a swipe to the right selects the string.
pragma ComponentBehavior: Bound

import QtQuick
import Tavrin.Widgets
import Tavrin.Tunings

Item {
    id: root
    required property QELStringSettingLabel label
    // The screen's content scale (2 or 4 in the tablet form).
    property real renderScale: 1
    readonly property real scale_: Math.max(renderScale, label ? label.contentScaleFactor : 1)

    x: label ? label.frame.x : 0; y: label ? label.frame.y : 0
    width: 28; height: 96
    visible: label !== null && label.inSuperview

    StringLabelView {
        x: 0; y: 0
        label: root.label
        renderScale: root.renderScale
        // The string's own touch handling plays a sound; here the handlers below decide.
        enabled: false
    }
    Image {
        objectName: "stringOverlay"
        x: 4; y: 0; width: 13; height: 59
        source: "image://assets/" + root.label.overlayImage
        sourceSize.width: width * root.scale_
        sourceSize.height: height * root.scale_
        fillMode: Image.Stretch
        opacity: root.label.overlayAlpha
        Behavior on opacity { NumberAnimation { duration: 400 } }
    }

    TapHandler { onTapped: root.label.tapped() }
    DragHandler {
        id: swipe
        target: null
        yAxis.enabled: false
        property bool fired: false
        onActiveChanged: fired = false
        onTranslationChanged: {
            if (active && !fired && translation.x > 10) {
                fired = true
                root.label.tapped()
            }
        }
    }
}
