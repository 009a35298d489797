// SPDX-License-Identifier: GPL-3.0-or-later
// The share sheet over the about page: Cancel and Post in its title bar, the post's text
// (editable), the product's picture and link, and Copy.
import QtQuick
import QtQuick.Controls
import Tavrin.Outreach

Item {
    id: root

    required property ShareSheet sheet
    property real renderScale: 1

    anchors.fill: parent
    visible: sheet.shown
    z: 800

    onVisibleChanged: if (visible) textArea.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.6
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }
    Keys.onEscapePressed: root.sheet.cancel()

    Rectangle {
        id: panel
        objectName: "sharePanel"
        x: 12
        y: 64
        width: parent.width - 24
        height: 286
        radius: 12
        color: "#0c151c"
        border.color: "#1b6f9f"
        border.width: 1.5

        // Title bar: Cancel, the service, Post.
        Item {
            id: bar
            width: parent.width
            height: 44
            Text {
                objectName: "shareCancel"
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Cancel")
                color: cancelArea.pressed ? "#e4f8ff" : "#00c1ff"
                font.family: "Liberation Sans"
                font.pixelSize: 15
                MouseArea {
                    id: cancelArea
                    anchors.fill: parent
                    anchors.margins: -8
                    onClicked: root.sheet.cancel()
                }
            }
            Text {
                anchors.centerIn: parent
                text: root.sheet.serviceName
                color: "white"
                font.family: "Liberation Sans"
                font.pixelSize: 17
                font.bold: true
            }
            Text {
                objectName: "sharePost"
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Post")
                color: postArea.pressed ? "#e4f8ff" : "#00c1ff"
                font.family: "Liberation Sans"
                font.pixelSize: 15
                font.bold: true
                MouseArea {
                    id: postArea
                    anchors.fill: parent
                    anchors.margins: -8
                    onClicked: root.sheet.post()
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: "#1d3a55"
            }
        }

        Rectangle {
            x: 12
            y: bar.height + 10
            width: parent.width - 24 - 84
            height: 150
            radius: 6
            color: "#071017"
            border.color: textArea.activeFocus ? "#00c1ff" : "#1d3a55"
            TextArea {
                id: textArea
                objectName: "shareText"
                anchors.fill: parent
                anchors.margins: 2
                text: root.sheet.text
                onTextChanged: if (text !== root.sheet.text) root.sheet.text = text
                wrapMode: TextEdit.Wrap
                color: "#e4f8ff"
                selectionColor: "#1b6f9f"
                font.family: "Liberation Sans"
                font.pixelSize: 14
                background: null
            }
        }
        Image {
            objectName: "shareImage"
            x: parent.width - 12 - 72
            y: bar.height + 10
            width: 72
            height: 72
            sourceSize.width: width * root.renderScale * 2
            sourceSize.height: height * root.renderScale * 2
            source: "image://assets/" + root.sheet.imageName
        }
        Text {
            x: 12
            y: bar.height + 170
            width: parent.width - 24
            text: root.sheet.link
            color: "#5fa9cf"
            elide: Text.ElideRight
            font.family: "Liberation Sans"
            font.pixelSize: 12
            font.underline: true
        }
        OutreachButton {
            objectName: "shareCopy"
            x: 12
            y: parent.height - height - 14
            width: parent.width - 24
            text: root.sheet.copied ? qsTr("Copied") : qsTr("Copy text and link")
            onClicked: root.sheet.copy()
        }
    }
}
