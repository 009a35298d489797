// SPDX-License-Identifier: GPL-3.0-or-later
// An alert over the whole page: a title, a message and one to two buttons in a row. Swallows
// every tap outside its buttons while shown.
pragma ComponentBehavior: Bound

import QtQuick

Item {
    id: root

    property string title
    property string message
    property var buttons: []
    property bool shown: false
    signal buttonClicked(int index)

    anchors.fill: parent
    visible: shown
    z: 900

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.55
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }
    Rectangle {
        objectName: "alertPanel"
        anchors.centerIn: parent
        width: 264
        height: column.height + 24
        radius: 12
        color: "#0c151c"
        border.color: "#1b6f9f"
        border.width: 1.5

        Column {
            id: column
            x: 16
            y: 14
            width: parent.width - 32
            spacing: 10
            Text {
                objectName: "alertTitle"
                width: parent.width
                text: root.title
                color: "white"
                font.family: "Liberation Sans"
                font.pixelSize: 17
                font.bold: true
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                objectName: "alertMessage"
                width: parent.width
                text: root.message
                color: "#b9d4e2"
                font.family: "Liberation Sans"
                font.pixelSize: 13
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10
                Repeater {
                    model: root.buttons
                    delegate: OutreachButton {
                        required property string modelData
                        required property int index
                        width: root.buttons.length > 1 ? 111 : 140
                        text: modelData
                        primary: index === root.buttons.length - 1
                        onClicked: root.buttonClicked(index)
                    }
                }
            }
        }
    }
}
