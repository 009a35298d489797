// SPDX-License-Identifier: GPL-3.0-or-later
// A button of the outreach screens: a dark rounded plate with a cyan rim, an optional
// picture to the left of its text; brighter while pressed.
import QtQuick

Item {
    id: root

    property string text
    property string iconName
    property real renderScale: 1
    property bool primary: false
    signal clicked()

    implicitWidth: 120
    implicitHeight: 36
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: root.clicked()
    Keys.onSpacePressed: root.clicked()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: area.pressed ? "#17303f" : (root.primary ? "#0f2a3a" : "#0d1318")
        border.color: root.activeFocus || area.containsMouse ? "#00c1ff" : "#1b6f9f"
        border.width: 1.5
    }
    Row {
        anchors.centerIn: parent
        spacing: 8
        Image {
            visible: root.iconName !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            sourceSize.width: width * root.renderScale * 2
            sourceSize.height: height * root.renderScale * 2
            source: root.iconName === "" ? "" : "image://assets/" + root.iconName
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: area.pressed ? "#e4f8ff" : "#8fd6f0"
            font.family: "Liberation Sans"
            font.pixelSize: 14
            font.bold: true
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
