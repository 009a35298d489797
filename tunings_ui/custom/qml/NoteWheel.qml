// SPDX-License-Identifier: GPL-3.0-or-later
// One wheel of the note editor: seven-segment titles on a dark drum with a cyan selection
// band. It turns by drag, the mouse wheel and the arrow keys; `moved` reports a turn made by
// the user, and `row` (from the controller) turns it back into line.
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls

FocusScope {
    id: root
    property var titles: []
    property int row: 0
    property real renderScale: 1
    signal moved(int row)

    // While the wheel follows the controller, its index changes are not the user's.
    property bool following: false

    function follow() {
        following = true
        if (tumbler.currentIndex !== row)
            tumbler.currentIndex = row
        following = false
    }
    function turn(step) {
        const next = Math.max(0, Math.min(titles.length - 1, tumbler.currentIndex + step))
        if (next !== tumbler.currentIndex)
            tumbler.currentIndex = next
    }

    onRowChanged: follow()
    onTitlesChanged: follow()
    Component.onCompleted: follow()

    activeFocusOnTab: true
    Keys.onUpPressed: turn(-1)
    Keys.onDownPressed: turn(1)

    Rectangle {
        anchors.fill: parent
        radius: 6
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#02070c" }
            GradientStop { position: 0.5; color: "#0e1c2a" }
            GradientStop { position: 1.0; color: "#02070c" }
        }
        border.color: root.activeFocus ? "#3fd6f0" : "#1d3a55"
    }
    Rectangle {
        objectName: "selectionBand"
        anchors.verticalCenter: parent.verticalCenter
        x: 3; width: parent.width - 6; height: tumbler.height / tumbler.visibleItemCount
        color: Qt.rgba(0, 193 / 255, 1, 0.16)
        border.color: Qt.rgba(0, 193 / 255, 1, 0.8)
    }

    Tumbler {
        id: tumbler
        anchors.fill: parent
        visibleItemCount: 5
        wrap: false
        model: root.titles
        onCurrentIndexChanged: if (!root.following && currentIndex >= 0) root.moved(currentIndex)
        delegate: Item {
            id: cell
            required property var modelData
            required property int index
            readonly property string title: String(modelData)
            readonly property real fromCentre: Math.abs(Tumbler.displacement)
            width: tumbler.width
            height: tumbler.height / tumbler.visibleItemCount
            opacity: 1.0 - Math.min(0.75, fromCentre * 0.3)
            Row {
                anchors.centerIn: parent
                Text {
                    text: cell.title.charAt(0)
                    font { family: "DSEG7 Classic"; pixelSize: 22 }
                    color: cell.fromCentre < 0.5 ? "#9ff4ff" : "#1b6f9f"
                }
                Text {
                    visible: cell.title.length > 1
                    text: cell.title.substring(1)
                    anchors.top: parent.top
                    font { family: "Liberation Sans"; bold: true; pixelSize: 13 }
                    color: cell.fromCentre < 0.5 ? "#9ff4ff" : "#1b6f9f"
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: (wheel) => {
                root.forceActiveFocus()
                root.turn(wheel.angleDelta.y > 0 ? -1 : 1)
            }
        }
    }
}
