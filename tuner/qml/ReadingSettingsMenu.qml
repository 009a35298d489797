// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner's small settings popup: the reference pitch (A4, 430 to 450 Hz in 1 Hz steps) and
// the "Precise readings" switch. Opened by a right click on the panel (at the pointer) or from
// the keyboard (centred); a click outside it or Escape closes it. Every change goes to the
// controller at once, which stores and applies it. Keys while open: Left/Down lower A4,
// Right/Up raise it, Space toggles precise readings, Escape or Return closes.
pragma ComponentBehavior: Bound

import QtQuick
import Tavrin.Tuner

Item {
    id: menu

    required property QELViewController controller
    readonly property bool isOpen: panel.visible

    // Opens the popup with its top-left corner at (x, y) in the view, kept inside the view;
    // a negative x centres it (opened from the keyboard).
    function openAt(x, y) {
        panel.x = x < 0 ? (width - panel.width) / 2 : Math.max(4, Math.min(x, width - panel.width - 4))
        panel.y = x < 0 ? (height - panel.height) / 2 : Math.max(4, Math.min(y, height - panel.height - 4))
        panel.visible = true
        panel.forceActiveFocus()
    }
    function close() { panel.visible = false }
    function stepA4(step) {
        const next = menu.controller.a4 + step
        if (next >= 430 && next <= 450)
            menu.controller.chooseA4(next)
    }

    // Takes every click outside the panel while it is open, and closes it.
    MouseArea {
        anchors.fill: parent
        enabled: panel.visible
        acceptedButtons: Qt.AllButtons
        onPressed: menu.close()
    }

    component MenuButton: MouseArea {
        id: button
        property string label
        width: 30; height: 26
        Rectangle {
            anchors.fill: parent
            radius: 5
            color: button.pressed ? "#16222c" : "#0a0f13"
            border.color: button.enabled ? "#1b6f9f" : "#24323c"
            border.width: 1
        }
        Text {
            anchors.centerIn: parent
            text: button.label
            color: button.enabled ? "#00c1ff" : "#2b4656"
            font.family: "Liberation Sans"
            font.pixelSize: 16
            font.bold: true
        }
    }

    Rectangle {
        id: panel
        objectName: "readingSettingsPanel"
        visible: false
        width: 196; height: 104
        radius: 8
        color: "#0d1318"
        opacity: 0.96
        border.color: "#1b6f9f"
        border.width: 1.5

        // The panel keeps clicks that miss its controls from closing it.
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Left || event.key === Qt.Key_Down || event.key === Qt.Key_Minus)
                menu.stepA4(-1)
            else if (event.key === Qt.Key_Right || event.key === Qt.Key_Up || event.key === Qt.Key_Plus)
                menu.stepA4(1)
            else if (event.key === Qt.Key_Space)
                menu.controller.choosePreciseReadings(!menu.controller.preciseReadings)
            else if (event.key === Qt.Key_Escape || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                menu.close()
            else
                return
            event.accepted = true
        }

        Text {
            x: 12; y: 8
            text: qsTr("Reference pitch")
            color: "#e4f8ff"
            font.family: "Liberation Sans"
            font.pixelSize: 13
        }
        MenuButton {
            objectName: "a4Down"
            x: 12; y: 30
            label: "\u2212"
            enabled: menu.controller.a4 > 430
            onClicked: menu.stepA4(-1)
        }
        Text {
            objectName: "a4Value"
            x: 46; y: 30; width: 104; height: 26
            text: "A4 = " + menu.controller.a4 + " Hz"
            color: "#00c1ff"
            font.family: "Liberation Sans"
            font.pixelSize: 15
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        MenuButton {
            objectName: "a4Up"
            x: 154; y: 30
            label: "+"
            enabled: menu.controller.a4 < 450
            onClicked: menu.stepA4(1)
        }
        Rectangle { x: 8; y: 64; width: parent.width - 16; height: 1; color: "#1b2a35" }
        MouseArea {
            id: preciseRow
            objectName: "preciseToggle"
            x: 8; y: 68; width: parent.width - 16; height: 30
            onClicked: menu.controller.choosePreciseReadings(!menu.controller.preciseReadings)
            Rectangle {
                anchors.fill: parent
                radius: 5
                color: preciseRow.pressed ? "#16222c" : "transparent"
            }
            Rectangle {
                x: 4; y: 7; width: 16; height: 16
                radius: 3
                color: "transparent"
                border.color: "#1b6f9f"
                border.width: 1.5
                Text {
                    anchors.centerIn: parent
                    visible: menu.controller.preciseReadings
                    text: "\u2713"
                    color: "#00c1ff"
                    font.pixelSize: 14
                    font.bold: true
                }
            }
            Text {
                x: 28; height: parent.height
                text: qsTr("Precise readings")
                color: "#e4f8ff"
                font.family: "Liberation Sans"
                font.pixelSize: 13
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
