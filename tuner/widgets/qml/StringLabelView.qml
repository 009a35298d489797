// SPDX-License-Identifier: GPL-3.0-or-later
// Draws one QELStringLabel: string picture, blur, "8" ghost, letter (unlit and glowing),
// sharp sign (unlit and glowing) and octave, bottom to top.
pragma ComponentBehavior: Bound

import QtQuick
import Tavrin.Widgets

Item {
    id: root
    required property QELStringLabel label
    // The screen's content scale; the widget renders at least at its own.
    property real renderScale: 1
    readonly property real scale_: Math.max(renderScale, label ? label.contentScaleFactor : 1)
    // renderScale is the screen's pixels per point (the tuner view says so): parts rendered
    // at it are copied to the screen, not filtered; parts rendered finer are still filtered.
    property bool pixelExact: false
    readonly property bool exact_: pixelExact && scale_ === renderScale
    readonly property color unlitColor: Qt.rgba(0.106, 0.435, 0.623, 1.0)
    readonly property color glowColor: Qt.rgba(0, 193 / 255, 1.0, 0.9)
    readonly property int glowPad: 6

    x: label ? label.frame.x : 0; y: label ? label.frame.y : 0
    width: TunerGeometry.stringWidth; height: TunerGeometry.stringHeight
    visible: label !== null && label.inSuperview

    // The parts exist while a label is set, so no binding ever reads a missing one.
    Repeater {
        model: root.label ? 1 : 0
        delegate: Item {
            Image {
                objectName: "imgString"
                x: 7; y: 0; width: 16; height: 60
                source: "image://assets/" + root.label.stringImage
                sourceSize.width: width * root.scale_
                sourceSize.height: height * root.scale_
                fillMode: Image.Stretch
                smooth: !root.exact_
            }
            Image {
                objectName: "imgStringBlur"
                x: 0; y: root.label.blurY; width: 20; height: 49
                source: "image://assets/string_blur.png"
                sourceSize.width: width * root.scale_
                sourceSize.height: height * root.scale_
                fillMode: Image.Stretch
                smooth: !root.exact_
                opacity: root.label.blurAlpha
                // While the string is lit the blur follows the level at once (no fade): the
                // Behavior then stays out of the way instead of running a 0 ms animation.
                Behavior on opacity {
                    enabled: root.label.blurFadeMs > 0
                    NumberAnimation { duration: root.label.blurFadeMs }
                }
            }
            GlowText {
                objectName: "backgroundLabel"
                x: 3 - root.glowPad; y: 65 - root.glowPad; width: 36 + 2 * root.glowPad; height: width
                padding: root.glowPad
                text: "8"; fontName: "DS-Digital"; pixelSize: 36
                color: Qt.rgba(0.3, 0.3, 0.3, 0.3)
                renderScale: root.scale_
                smooth: !root.exact_
            }
            GlowText {
                objectName: "darkLabel"
                x: 3 - root.glowPad; y: 65 - root.glowPad; width: 36 + 2 * root.glowPad; height: width
                padding: root.glowPad
                text: root.label.noteText; fontName: "DS-Digital"; pixelSize: 36
                color: root.unlitColor
                renderScale: root.scale_
                smooth: !root.exact_
            }
            GlowText {
                objectName: "glowingLable"
                x: 3 - root.glowPad; y: 65 - root.glowPad; width: 36 + 2 * root.glowPad; height: width
                padding: root.glowPad
                text: root.label.noteText; fontName: "DS-Digital"; pixelSize: 36
                pattern: "texture-text.jpg"; glowColor: root.glowColor; glowRadius: 3
                renderScale: root.scale_
                smooth: !root.exact_
                opacity: root.label.glowAlpha
                Behavior on opacity { NumberAnimation { duration: TunerGeometry.glowFadeMs } }
            }
            GlowText {
                objectName: "darkSharp"
                visible: root.label.hasSharp
                x: 19 - root.glowPad; y: 60 - root.glowPad; width: 24 + 2 * root.glowPad; height: width
                padding: root.glowPad
                text: "#"; fontName: "DS-Digital"; pixelSize: 12
                color: root.unlitColor
                renderScale: root.scale_
                smooth: !root.exact_
            }
            GlowText {
                objectName: "glowingSharp"
                visible: root.label.hasSharp
                x: 19 - root.glowPad; y: 60 - root.glowPad; width: 24 + 2 * root.glowPad; height: width
                padding: root.glowPad
                text: "#"; fontName: "DS-Digital"; pixelSize: 12
                pattern: "texture-text.jpg"; glowColor: root.glowColor; glowRadius: 3
                renderScale: root.scale_
                smooth: !root.exact_
                opacity: root.label.glowAlpha
                Behavior on opacity { NumberAnimation { duration: TunerGeometry.glowFadeMs } }
            }
            GlowText {
                objectName: "darkOct"
                x: 20; y: 79; width: 24; height: 24
                text: root.label.octText; fontName: "Arial"; pixelSize: 12
                color: root.unlitColor
                renderScale: root.scale_
                smooth: !root.exact_
            }
        }
    }

    // The widget's own tap and swipe both play the string. Where the strum area lies over the
    // row (the tuner screen), the area holds the finger from the press on: the swipe must not
    // take it over, or the strum would stop there and the string play a second time.
    TapHandler { onTapped: root.label.tapped() }
    DragHandler {
        target: null
        grabPermissions: PointerHandler.TakeOverForbidden
        onActiveChanged: if (active) root.label.tapped()
    }
}
