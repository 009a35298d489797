// SPDX-License-Identifier: GPL-3.0-or-later
// The string-count chooser: one row per string count, each opening the note editor.
pragma ComponentBehavior: Bound

import QtQuick
import Tavrin.Tunings

Rectangle {
    id: page
    required property QtObject controller
    property real renderScale: 1
    readonly property QELTuningModeStringViewController chooser: controller as QELTuningModeStringViewController

    color: "#050b12"
    width: 320; height: 431

    TuningTitleBar {
        id: bar
        width: page.width
        title: page.chooser.title
        leftText: "Cancel"
        onLeftClicked: page.chooser.goBack()
    }

    // The one section's header.
    Rectangle {
        id: header
        anchors { left: parent.left; right: parent.right; top: bar.bottom }
        height: 22
        color: "#0d1b29"
        Text {
            x: 12; anchors.verticalCenter: parent.verticalCenter
            text: page.chooser.headerTitle
            color: "#4f86ad"
            font { family: "Liberation Sans"; bold: true; pixelSize: 13 }
        }
    }

    ListView {
        id: list
        objectName: "stringCountList"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        clip: true
        focus: true
        boundsBehavior: Flickable.StopAtBounds
        model: page.chooser.model
        // The arrows move a keyboard cursor, shown while the list has the focus; Return opens.
        currentIndex: -1
        highlight: Rectangle { color: Qt.rgba(0, 193 / 255, 1, 0.10); visible: list.activeFocus }
        highlightMoveDuration: 0
        Keys.onReturnPressed: if (currentIndex >= 0) page.chooser.didSelectRowAtIndexPath(currentIndex)
        Keys.onEnterPressed: if (currentIndex >= 0) page.chooser.didSelectRowAtIndexPath(currentIndex)
        delegate: Rectangle {
            id: cell
            required property int index
            required property string title
            required property string detail
            width: list.width; height: 56
            color: tap.pressed ? "#0f2436" : "transparent"
            Text {
                x: 14; y: 9
                text: cell.title
                color: "#e8f6ff"
                font { family: "Liberation Sans"; pixelSize: 16 }
            }
            Text {
                x: 14; y: 32; width: cell.width - 44
                text: cell.detail
                elide: Text.ElideRight
                color: "#6f93ad"
                font { family: "Liberation Sans"; pixelSize: 12 }
            }
            Text {
                // The disclosure indicator.
                anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                text: "›"
                color: "#3fd6f0"
                font { family: "Liberation Sans"; pixelSize: 24 }
            }
            Rectangle {
                anchors { left: parent.left; leftMargin: 14; right: parent.right; bottom: parent.bottom }
                height: 1; color: "#13283b"
            }
            MouseArea {
                id: tap
                anchors.fill: parent
                onClicked: page.chooser.didSelectRowAtIndexPath(cell.index)
            }
        }
    }
}
