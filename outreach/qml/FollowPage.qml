// SPDX-License-Identifier: GPL-3.0-or-later
// The follow page: a panel that pops up over the tuner with the two follow buttons and the
// mailing-list form. It rises while the address is edited; a tap beside the panel ends the
// editing; the result of a subscription shows in the progress overlay over the page.
import QtQuick
import QtQuick.Controls
import Tavrin.Overlay
import Tavrin.Outreach

Item {
    id: root

    required property QELFollowViewController controller
    property real renderScale: 1

    anchors.fill: parent
    z: 700
    Keys.onEscapePressed: root.controller.exit()

    Connections {
        target: root.controller
        function onFocusEmailRequested() { email.forceActiveFocus() }
        function onBlurEmailRequested() { if (email.activeFocus) root.forceActiveFocus() }
    }

    // The backdrop (viewCancel): a tap here ends the editing.
    MouseArea {
        objectName: "viewCancel"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onClicked: root.controller.backdropTapped()
    }
    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.45 * root.controller.panelOpacity
    }

    Item {
        id: panel
        objectName: "followPanel"
        width: 280
        height: 270
        x: root.controller.center.x - width / 2
        y: root.controller.center.y - height / 2
        scale: root.controller.panelScale
        opacity: root.controller.panelOpacity
        Behavior on y { NumberAnimation { duration: 300 } }
        Behavior on scale { enabled: root.controller.animatePop; NumberAnimation { duration: 200 } }
        Behavior on opacity { enabled: root.controller.animatePop; NumberAnimation { duration: 200 } }

        MouseArea { anchors.fill: parent; onClicked: root.controller.backdropTapped() }

        Image {
            id: imgBG
            objectName: "imgBG"
            anchors.fill: parent
            sourceSize.width: width * root.renderScale * 2
            sourceSize.height: height * root.renderScale * 2
            source: "image://assets/follow-bg.png"
        }

        Text {
            x: 20
            y: 14
            text: qsTr("Follow Tavrin Tuner")
            color: "white"
            font.family: "Liberation Sans"
            font.pixelSize: 18
            font.bold: true
        }
        Text {
            objectName: "btnClose"
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: 12
            text: "\u2715"
            color: closeArea.pressed ? "#e4f8ff" : "#00c1ff"
            font.pixelSize: 18
            MouseArea {
                id: closeArea
                anchors.fill: parent
                anchors.margins: -10
                onClicked: root.controller.exit()
            }
        }

        Row {
            x: 20
            y: 50
            spacing: 10
            OutreachButton {
                objectName: "btnTwitter"
                width: 115
                text: "Twitter"
                iconName: "icon-twitter.png"
                renderScale: root.renderScale
                onClicked: root.controller.follow()
            }
            OutreachButton {
                objectName: "btnFacebook"
                width: 115
                text: "Facebook"
                iconName: "icon-facebook.png"
                renderScale: root.renderScale
                onClicked: root.controller.linkToFacebook()
            }
        }

        Text {
            x: 20
            y: 98
            width: parent.width - 40
            text: qsTr("News, tips and new tunings by e-mail, now and then:")
            color: "#b9d4e2"
            wrapMode: Text.WordWrap
            font.family: "Liberation Sans"
            font.pixelSize: 13
        }
        TextField {
            id: email
            objectName: "email"
            x: 20
            y: 134
            width: parent.width - 40
            height: 36
            placeholderText: qsTr("your@address.com")
            placeholderTextColor: "#4f7d95"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            text: root.controller.email
            onTextEdited: root.controller.email = text
            onActiveFocusChanged: {
                if (activeFocus)
                    root.controller.textFieldShouldBeginEditing()
                else
                    root.controller.textFieldDidEndEditing()
            }
            onAccepted: root.controller.textFieldShouldReturn()
            Keys.onEscapePressed: root.controller.exit()
            color: "#e4f8ff"
            selectionColor: "#1b6f9f"
            font.family: "Liberation Sans"
            font.pixelSize: 15
            background: Rectangle {
                radius: 6
                color: "#071017"
                border.color: email.activeFocus ? "#00c1ff" : "#1d3a55"
                border.width: 1.5
            }
        }
        Text {
            objectName: "notice"
            x: 20
            y: 173
            width: parent.width - 40
            height: 32
            text: root.controller.notice
            color: "#ffb23e"
            wrapMode: Text.WordWrap
            font.family: "Liberation Sans"
            font.pixelSize: 12
        }
        OutreachButton {
            objectName: "sendRequest"
            x: 20
            y: parent.height - height - 16
            width: parent.width - 40
            height: 40
            primary: true
            enabled: !root.controller.sending
            opacity: enabled ? 1 : 0.6
            text: root.controller.sending ? qsTr("Sending\u2026") : qsTr("Subscribe")
            iconName: "icon-subscribe.png"
            renderScale: root.renderScale
            onClicked: root.controller.sendRequest()
        }
    }

    ProgressOverlayView {
        overlay: root.controller.HUD
        renderScale: root.renderScale
    }
}
