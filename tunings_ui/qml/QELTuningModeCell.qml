// SPDX-License-Identifier: GPL-3.0-or-later
// A row of the favourites picker: the star button (lit when the preset is a favourite), the
// tuning's name and its notes (or, drawn dim, why the preset cannot be used). A tap on the
// row or on the star toggles it.
import QtQuick

Rectangle {
    id: cell
    required property int index
    required property string name
    required property string desc
    required property bool starred
    required property bool usable
    required property int section
    required property int row
    property real renderScale: 1
    signal tapped(int section, int row)
    signal starTapped(int tag)

    height: 56
    color: area.pressed ? "#10283a" : "#050b12"

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: cell.tapped(cell.section, cell.row)
    }
    Image {
        id: btnStar
        objectName: "btnStar"
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 24; height: 24
        sourceSize.width: 48 * cell.renderScale
        sourceSize.height: 48 * cell.renderScale
        source: "image://assets/" + (cell.starred ? "star-on.png" : "star-off.png")
        MouseArea {
            anchors { fill: parent; margins: -8 }
            onClicked: cell.starTapped(cell.section * 1000 + cell.row)
        }
    }
    Text {
        id: lblTxt
        x: 48; y: 9
        width: parent.width - 60
        elide: Text.ElideRight
        text: cell.name
        color: cell.usable ? "#eef6fb" : "#6b7f8f"
        font { family: "Liberation Sans"; pixelSize: 16 }
    }
    Text {
        id: lblDetailTxt
        x: 48; y: 32
        width: parent.width - 60
        elide: Text.ElideRight
        text: cell.desc
        color: cell.usable ? "#6f93ad" : "#55626d"
        font { family: "Liberation Sans"; pixelSize: 12; italic: !cell.usable }
    }
    Rectangle {
        anchors { left: parent.left; leftMargin: 48; right: parent.right; bottom: parent.bottom }
        height: 1
        color: "#142638"
    }
}
