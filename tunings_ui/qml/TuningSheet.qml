// SPDX-License-Identifier: GPL-3.0-or-later
// The tuning screens' sheet: slides up over the tuner view (0.2 s), one navigation stack per
// tab above a 49-point tab bar. Escape closes it without telling the tuner anything.
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavrin.Tunings

Item {
    id: sheet
    required property QELTuningController controller
    property real renderScale: 1
    readonly property var tabIcons: ["tab-favorite", "tab-customize", "tab-preset"]
    readonly property var tabTitles: ["Favorite", "Customize", "Preset"]

    anchors.fill: parent
    visible: controller.presented || panel.y < height
    z: 100

    Rectangle {
        id: panel
        objectName: "tuningSheet"
        width: sheet.width
        height: sheet.height
        y: sheet.controller.presented ? 0 : sheet.height
        color: "#050b12"
        Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

        // Taps never fall through to the tuner below.
        MouseArea { anchors.fill: parent }

        FocusScope {
            id: keyScope
            anchors.fill: parent
            Keys.onEscapePressed: sheet.controller.cancel()
            // Ctrl+1..3 switch tabs from the keyboard.
            Keys.onPressed: (event) => {
                if ((event.modifiers & Qt.ControlModifier) && event.key >= Qt.Key_1 && event.key <= Qt.Key_3) {
                    sheet.controller.currentIndex = event.key - Qt.Key_1
                    event.accepted = true
                }
            }

            StackLayout {
                id: tabs
                anchors { left: parent.left; right: parent.right; top: parent.top; bottom: tabBar.top }
                currentIndex: sheet.controller.currentIndex
                Repeater {
                    model: [sheet.controller.favorite, sheet.controller.custom, sheet.controller.preset]
                    TuningTabStack {
                        required property QtObject modelData
                        required property int index
                        focus: index === sheet.controller.currentIndex
                        navigation: modelData as TuningNavigationController
                        renderScale: sheet.renderScale
                    }
                }
            }

            Rectangle {
                id: tabBar
                objectName: "tabBar"
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 49
                color: "#0b1622"
                Rectangle { width: parent.width; height: 1; color: "#1d3a55" }
                Row {
                    anchors.fill: parent
                    Repeater {
                        model: 3
                        Item {
                            id: tab
                            required property int index
                            readonly property bool current: sheet.controller.currentIndex === index
                            objectName: "tab" + index
                            width: tabBar.width / 3
                            height: tabBar.height
                            Image {
                                anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 4 }
                                width: 30; height: 30
                                sourceSize.width: 60 * sheet.renderScale
                                sourceSize.height: 60 * sheet.renderScale
                                source: "image://assets/" + sheet.tabIcons[tab.index] + (tab.current ? "-on.png" : "-off.png")
                            }
                            Text {
                                anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 3 }
                                text: sheet.tabTitles[tab.index]
                                color: tab.current ? "#3fd6f0" : "#2f5878"
                                font { family: "Liberation Sans"; bold: true; pixelSize: 10 }
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: sheet.controller.currentIndex = tab.index
                            }
                        }
                    }
                }
            }
        }
    }

    Connections {
        target: sheet.controller
        function onPresentedChanged() { if (sheet.controller.presented) keyScope.forceActiveFocus() }
    }
}
