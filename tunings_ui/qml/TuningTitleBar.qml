// SPDX-License-Identifier: GPL-3.0-or-later
// The 44-point title bar of a tuning screen: a title and up to two text buttons.
import QtQuick

Rectangle {
    id: bar
    property string title
    property string leftText
    property string rightText
    property bool leftEnabled: true
    property bool rightEnabled: true
    signal leftClicked()
    signal rightClicked()

    height: 44
    color: "#0b1622"

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: "#1d3a55"
    }

    Text {
        anchors.centerIn: parent
        // Centred, clear of the wider of the two buttons.
        width: bar.width - 2 * (Math.max(leftButton.visible ? leftButton.width : 0,
                                         rightButton.visible ? rightButton.width : 0) + 16)
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: bar.title
        color: "white"
        font { family: "Liberation Sans"; bold: true; pixelSize: 17 }
    }

    component BarButton: Text {
        id: button
        property bool active: true
        signal clicked()
        anchors.verticalCenter: parent.verticalCenter
        visible: text.length > 0
        color: !active ? "#2a4a66" : (area.pressed ? "#9ff4ff" : "#3fd6f0")
        font { family: "Liberation Sans"; pixelSize: 16; bold: true }
        MouseArea {
            id: area
            anchors { fill: parent; margins: -8 }
            enabled: button.active
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
        }
    }

    BarButton {
        id: leftButton
        objectName: "leftButton"
        x: 10
        text: bar.leftText
        active: bar.leftEnabled
        onClicked: bar.leftClicked()
    }
    BarButton {
        id: rightButton
        objectName: "rightButton"
        x: bar.width - width - 10
        text: bar.rightText
        active: bar.rightEnabled
        onClicked: bar.rightClicked()
    }
}
