// SPDX-License-Identifier: GPL-3.0-or-later
// One row of a tuning list: name, description, and the cyan check of the selected row. A row
// that cannot be tuned to is drawn dim. Taps are taken by the list (TuningList.qml).
import QtQuick

Rectangle {
    id: cell
    required property string name
    required property string desc
    required property bool selected
    required property bool usable

    width: ListView.view ? ListView.view.width : 0
    height: 56
    color: selected ? "#0a2a3a" : "#050b12"

    Text {
        x: 14; y: 9
        width: parent.width - 60
        elide: Text.ElideRight
        text: cell.name
        color: cell.usable ? "#eef6fb" : "#6b7f8f"
        font { family: "Liberation Sans"; pixelSize: 16 }
    }
    Text {
        x: 14; y: 32
        width: parent.width - 60
        elide: Text.ElideRight
        text: cell.desc
        color: cell.usable ? "#6f93ad" : "#55626d"
        font { family: "Liberation Sans"; pixelSize: 12; italic: !cell.usable }
    }
    Text {
        objectName: "check"
        visible: cell.selected
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        text: "\u2713"
        color: "#3fd6f0"
        font { family: "DejaVu Sans"; bold: true; pixelSize: 20 }
    }
    Rectangle {
        anchors { left: parent.left; leftMargin: 14; right: parent.right; bottom: parent.bottom }
        height: 1
        color: "#142638"
    }
}
