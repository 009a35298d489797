// SPDX-License-Identifier: GPL-3.0-or-later
// Draws a QELMetarView: its nine LEDs at the opacities the meter sets.
pragma ComponentBehavior: Bound

import QtQuick
import Tavrin.Widgets

Item {
    id: root
    required property QELMetarView meter
    property real renderScale: 1
    // The LEDs fall on device pixels one to one (renderScale is the screen's pixels per
    // point): copied, not filtered.
    property bool pixelExact: false

    // Unlit LEDs stay faintly visible, like the grey ghosts behind the segment digits.
    Repeater {
        model: root.meter ? TunerGeometry.ledCount : 0
        Image {
            required property int index
            readonly property rect frame: root.meter.ledFrame(index + 1)
            x: frame.x; y: frame.y; width: frame.width; height: frame.height
            source: "image://assets/" + root.meter.ledImage(index + 1)
            sourceSize.width: width * root.renderScale
            sourceSize.height: height * root.renderScale
            fillMode: Image.Stretch
            smooth: !root.pixelExact
            opacity: 0.14
        }
    }

    Repeater {
        model: root.meter ? TunerGeometry.ledCount : 0
        Image {
            required property int index
            readonly property rect frame: root.meter.ledFrame(index + 1)
            objectName: "led" + (index + 1)
            x: frame.x; y: frame.y; width: frame.width; height: frame.height
            source: "image://assets/" + root.meter.ledImage(index + 1)
            sourceSize.width: width * root.renderScale
            sourceSize.height: height * root.renderScale
            fillMode: Image.Stretch
            smooth: !root.pixelExact
            opacity: root.meter.ledOpacities[index]
        }
    }
}
