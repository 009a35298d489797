// SPDX-License-Identifier: GPL-3.0-or-later
// The about page, under the tuner shrunk near the top: the name, the share buttons, rate,
// feedback, subscribe and the adapter, and an empty area for the list of more apps. The band
// above y 170 stays open so a tap on the small tuner reaches the blocker and closes the page.
pragma ComponentBehavior: Bound

import QtQuick
import Tavrin.Outreach

Item {
    id: root

    required property QELAboutPage page
    property real renderScale: 1
    readonly property int pageTop: 170
    // Something open over the page (an alert, the share sheet, the adapter's instructions):
    // Escape belongs to it, not to the page.
    readonly property bool covered: page.alertShown || page.shareSheet.shown || page.inputMicShown

    anchors.fill: parent
    visible: page.shown || fade.running
    opacity: page.shown ? 1 : 0
    Behavior on opacity { NumberAnimation { id: fade; duration: 400 } }

    // Taps below the small tuner belong to the page, never to the blocker underneath.
    MouseArea {
        y: root.pageTop
        width: parent.width
        height: parent.height - root.pageTop
        acceptedButtons: Qt.AllButtons
    }

    Column {
        x: 0
        y: root.pageTop + 2
        width: parent.width
        spacing: 2
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Tavrin Tuner " + root.page.version
            color: "white"
            font.family: "Liberation Sans"
            font.pixelSize: 17
            font.bold: true
            style: Text.Raised
            styleColor: "#1b6f9f"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Tap the tuner to go back")
            color: "#5f8fa8"
            font.family: "Liberation Sans"
            font.pixelSize: 11
        }
    }

    // Share: one round button per service this system can share to.
    Row {
        id: shareRow
        objectName: "shareButtons"
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.pageTop + 44
        spacing: 18
        Repeater {
            model: [
                { name: "btnTweetMe", icon: "icon-twitter.png", label: "Twitter" },
                { name: "btnFacebookMe", icon: "icon-facebook.png", label: "Facebook" },
                { name: "btnWeiboMe", icon: "icon-weibo.png", label: "Weibo" }
            ]
            delegate: Item {
                id: shareButton
                required property var modelData
                required property int index
                readonly property real alpha: index === 0 ? root.page.tweetAlpha
                                              : index === 1 ? root.page.facebookAlpha : root.page.weiboAlpha
                objectName: modelData.name
                width: 44
                height: 58
                opacity: alpha
                enabled: alpha > 0
                Image {
                    width: 44
                    height: 44
                    scale: shareArea.pressed ? 0.92 : 1
                    sourceSize.width: width * root.renderScale * 2
                    sourceSize.height: height * root.renderScale * 2
                    source: "image://assets/" + shareButton.modelData.icon
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 46
                    text: shareButton.modelData.label
                    color: "#8fd6f0"
                    font.family: "Liberation Sans"
                    font.pixelSize: 10
                }
                MouseArea {
                    id: shareArea
                    anchors.fill: parent
                    onClicked: {
                        if (shareButton.index === 0)
                            root.page.tweetMe()
                        else if (shareButton.index === 1)
                            root.page.facebookMe()
                        else
                            root.page.weiboMe()
                    }
                }
            }
        }
    }

    Grid {
        id: actions
        x: 16
        y: root.pageTop + 110
        columns: 2
        columnSpacing: 8
        rowSpacing: 8
        OutreachButton {
            objectName: "btnRate"
            width: 140
            text: qsTr("Rate")
            iconName: "icon-rate.png"
            renderScale: root.renderScale
            onClicked: root.page.jumpToAPPStore()
        }
        OutreachButton {
            objectName: "btnFeedback"
            width: 140
            text: qsTr("Feedback")
            iconName: "icon-mail.png"
            renderScale: root.renderScale
            onClicked: root.page.sendFeedback()
        }
        OutreachButton {
            objectName: "btnSubscribe"
            width: 140
            text: qsTr("Subscribe")
            iconName: "icon-subscribe.png"
            renderScale: root.renderScale
            onClicked: root.page.showSubscribe()
        }
        OutreachButton {
            objectName: "btnClipMic"
            width: 140
            text: qsTr("Clip Mic")
            iconName: "icon-clipmic.png"
            renderScale: root.renderScale
            onClicked: root.page.showInputMicInstr()
        }
    }

    // Where the application places the list of more apps; empty until it does.
    Item {
        id: moreAppsArea
        objectName: "moreAppsArea"
        x: 8
        y: actions.y + actions.height + 10
        width: parent.width - 16
        height: parent.height - y - 6
    }

    // The clip-on microphone adapter: a card with a way to its page, faded in over the list.
    Rectangle {
        id: inputMicCard
        objectName: "inputMicCard"
        x: moreAppsArea.x
        y: moreAppsArea.y
        width: moreAppsArea.width
        height: 132
        radius: 10
        color: "#0c151c"
        border.color: "#1b6f9f"
        border.width: 1.5
        opacity: root.page.inputMicShown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        MouseArea { anchors.fill: parent }
        Text {
            x: 14
            y: 12
            width: parent.width - 52
            text: qsTr("Clip Mic / Adapter")
            color: "white"
            font.family: "Liberation Sans"
            font.pixelSize: 15
            font.bold: true
        }
        Text {
            x: 14
            y: 34
            width: parent.width - 28
            text: qsTr("Clip the microphone onto the headstock, or plug your instrument in through the adapter: the tuner hears the strings, not the room.")
            color: "#b9d4e2"
            wrapMode: Text.WordWrap
            font.family: "Liberation Sans"
            font.pixelSize: 12
        }
        OutreachButton {
            objectName: "btnInputMic"
            x: 14
            y: parent.height - height - 10
            width: parent.width - 28
            height: 32
            text: qsTr("See more about it")
            primary: true
            onClicked: root.page.showInputPurchasePage()
        }
        Text {
            objectName: "btnCancelInputMic"
            anchors.right: parent.right
            anchors.rightMargin: 12
            y: 8
            text: "\u2715"
            color: closeMic.pressed ? "#e4f8ff" : "#00c1ff"
            font.pixelSize: 16
            MouseArea {
                id: closeMic
                anchors.fill: parent
                anchors.margins: -8
                onClicked: root.page.hideInputMicInstr()
            }
        }
    }

    ShareSheetView {
        sheet: root.page.shareSheet
        renderScale: root.renderScale
    }

    AlertBox {
        shown: root.page.alertShown
        title: root.page.alertTitle
        message: root.page.alertMessage
        buttons: root.page.alertButtons
        onButtonClicked: (index) => root.page.alertButtonClicked(index)
    }
}
