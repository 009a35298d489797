// SPDX-License-Identifier: GPL-3.0-or-later
// The Customize tab's list: the user's tunings; in editing mode each row has its delete
// control (with a Delete button to confirm) and a detail button that opens the note editor.
pragma ComponentBehavior: Bound

import QtQuick
import Tavrin.Tunings

Rectangle {
    id: page
    required property QtObject controller
    property real renderScale: 1
    readonly property QELCustomViewController list_: controller as QELCustomViewController

    color: "#050b12"
    width: 320; height: 431

    TuningTitleBar {
        id: bar
        width: page.width
        title: page.list_.title
        leftText: page.list_.leftButtonTitle
        rightText: page.list_.rightButtonTitle
        rightEnabled: page.list_.editing || page.list_.canConfirm
        onLeftClicked: page.list_.leftButtonTapped()
        onRightClicked: page.list_.rightButtonTapped()
    }

    Text {
        id: error
        objectName: "storeError"
        anchors { left: parent.left; right: parent.right; top: bar.bottom; margins: 8 }
        visible: text !== ""
        height: visible ? implicitHeight : 0
        text: page.list_.storeError
        wrapMode: Text.WordWrap
        color: "#ff7a6b"
        font { family: "Liberation Sans"; pixelSize: 12 }
    }

    // The store's one section: its header stays above the rows.
    Rectangle {
        id: sectionHeader
        objectName: "sectionHeader"
        anchors { left: parent.left; right: parent.right; top: error.visible ? error.bottom : bar.bottom }
        height: 22
        color: "#0d1b29"
        Text {
            x: 12; anchors.verticalCenter: parent.verticalCenter
            text: page.list_.sectionTitle
            color: "#4f86ad"
            font { family: "Liberation Sans"; bold: true; pixelSize: 13 }
        }
    }

    ListView {
        id: list
        objectName: "tbModes"
        anchors { left: parent.left; right: parent.right; top: sectionHeader.bottom; bottom: parent.bottom }
        clip: true
        focus: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        model: page.list_.model
        // Arrows move the selection, Return is Done (Save while editing).
        Keys.onUpPressed: if (!page.list_.editing) page.list_.selectIndex(Math.max(0, page.list_.selectedIndex - 1))
        Keys.onDownPressed: if (!page.list_.editing) page.list_.selectIndex(Math.min(count - 1, page.list_.selectedIndex + 1))
        Keys.onReturnPressed: page.list_.doSelect()
        Keys.onEnterPressed: page.list_.doSelect()
        delegate: Rectangle {
            id: cell
            required property int index
            required property int section
            required property int row
            required property string name
            required property string desc
            required property bool selected
            required property bool usable
            readonly property bool editing: page.list_.editing
            readonly property bool confirming: page.list_.deleteConfirmIndex === index
            readonly property real textX: editing ? 46 : 14

            width: list.width; height: 56
            color: selected ? Qt.rgba(0, 193 / 255, 1, 0.10) : "transparent"

            MouseArea {
                anchors.fill: parent
                onClicked: {
                    if (cell.confirming)
                        page.list_.cancelDelete()
                    else if (!cell.editing)
                        page.list_.didSelectRowAtIndexPath(cell.section, cell.row)
                }
            }

            // The delete control: a red disc that turns to show the Delete button.
            Rectangle {
                objectName: "deleteControl"
                visible: cell.editing
                x: 12; anchors.verticalCenter: parent.verticalCenter
                width: 22; height: 22; radius: 11
                color: "#d8412f"
                rotation: cell.confirming ? 90 : 0
                Behavior on rotation { NumberAnimation { duration: 200 } }
                Rectangle { anchors.centerIn: parent; width: 12; height: 3; color: "white" }
                MouseArea {
                    anchors { fill: parent; margins: -8 }
                    onClicked: cell.confirming ? page.list_.cancelDelete() : page.list_.requestDelete(cell.index)
                }
            }

            Text {
                x: cell.textX; y: 9; width: cell.width - cell.textX - 60
                text: cell.name
                elide: Text.ElideRight
                color: cell.usable ? "#e8f6ff" : "#6b7f8f"
                font { family: "Liberation Sans"; pixelSize: 16 }
            }
            Text {
                x: cell.textX; y: 32; width: cell.width - cell.textX - 60
                text: cell.desc.trim()
                elide: Text.ElideRight
                color: cell.usable ? "#6f93ad" : "#55626d"
                font { family: "Liberation Sans"; pixelSize: 12; italic: !cell.usable }
            }

            // The selected row's check.
            Text {
                visible: cell.selected && !cell.editing
                anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                text: "✓"
                color: "#3fd6f0"
                font { family: "DejaVu Sans"; pixelSize: 20; bold: true }
            }

            // The detail button (editing mode): opens the note editor.
            Rectangle {
                objectName: "detailButton"
                visible: cell.editing && !cell.confirming
                anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                width: 24; height: 24; radius: 12
                color: "transparent"
                border { color: "#3fd6f0"; width: 2 }
                Text {
                    anchors.centerIn: parent
                    text: "i"
                    color: "#3fd6f0"
                    font { family: "Liberation Sans"; bold: true; pixelSize: 15 }
                }
                MouseArea {
                    anchors { fill: parent; margins: -8 }
                    onClicked: page.list_.accessoryButtonTappedForRowWithIndexPath(cell.section, cell.row)
                }
            }

            // The confirmation step: Delete removes the tuning.
            Rectangle {
                objectName: "deleteButton"
                visible: cell.confirming
                anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                width: 70; height: 34; radius: 5
                color: del.pressed ? "#f05a46" : "#d8412f"
                Text {
                    anchors.centerIn: parent
                    text: "Delete"
                    color: "white"
                    font { family: "Liberation Sans"; bold: true; pixelSize: 14 }
                }
                MouseArea {
                    id: del
                    anchors.fill: parent
                    onClicked: page.list_.commitEditingStyleForRowAtIndexPath(cell.section, cell.row)
                }
            }

            Rectangle {
                anchors { left: parent.left; leftMargin: 14; right: parent.right; bottom: parent.bottom }
                height: 1; color: "#13283b"
            }
        }
    }

    Text {
        objectName: "emptyHint"
        anchors { left: parent.left; right: parent.right; top: list.top; margins: 24; topMargin: 60 }
        visible: list.count === 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: page.list_.editing ? "Press Add to make a tuning of your own."
                                 : "No tunings of your own yet.\nPress Edit, then Add, to make one."
        color: "#4f86ad"
        font { family: "Liberation Sans"; pixelSize: 14 }
    }

    Connections {
        target: page.list_
        function onScrollToIndexRequested(index) {
            if (index >= 0 && index < list.count)
                list.positionViewAtIndex(index, ListView.Center)
        }
    }
}
