// SPDX-License-Identifier: GPL-3.0-or-later
// Draws a QELGlowingLabel: the "8" ghost, the text unlit and, over it, glowing.
pragma ComponentBehavior: Bound

import QtQuick
import Tavrin.Widgets

Item {
    id: root
    required property QELGlowingLabel label
    property real renderScale: 1
    readonly property int glowPad: 6

    x: label ? label.position.x : 0; y: label ? label.position.y : 0
    width: 36; height: 36

    // The layers exist while a label is set, so no binding ever reads a missing one.
    Repeater {
        model: root.label ? 1 : 0
        delegate: Item {
            GlowText {
                x: -root.glowPad; y: -root.glowPad; width: 36 + 2 * root.glowPad; height: width
                padding: root.glowPad
                text: "8"; fontName: "DS-Digital"; pixelSize: 36
                color: Qt.rgba(0.3, 0.3, 0.3, 0.3)
                renderScale: root.renderScale
            }
            GlowText {
                objectName: "darkLabel"
                x: -root.glowPad; y: -root.glowPad; width: 36 + 2 * root.glowPad; height: width
                padding: root.glowPad
                text: root.label.text; fontName: "DS-Digital"; pixelSize: 36
                color: Qt.rgba(0.106, 0.435, 0.623, 1.0)
                renderScale: root.renderScale
            }
            GlowText {
                objectName: "glowLabel"
                x: -root.glowPad; y: -root.glowPad; width: 36 + 2 * root.glowPad; height: width
                padding: root.glowPad
                text: root.label.text; fontName: "DS-Digital"; pixelSize: 36
                pattern: "texture-text.jpg"; glowColor: Qt.rgba(0, 193 / 255, 1.0, 0.9); glowRadius: 3
                renderScale: root.renderScale
                opacity: root.label.glowAlpha
                Behavior on opacity { NumberAnimation { duration: TunerGeometry.glowFadeMs } }
            }
        }
    }
}
