// SPDX-License-Identifier: GPL-3.0-or-later
// The Preset tab's list: every shipped tuning by section; Done tunes to the selected one.
import QtQuick
import Tavrin.Tunings

Rectangle {
    id: page
    required property QtObject controller
    property real renderScale: 1
    readonly property QELTuningModeViewController list_: controller as QELTuningModeViewController

    color: "#050b12"
    width: 320; height: 431

    TuningTitleBar {
        id: bar
        width: page.width
        title: page.list_.title
        leftText: "Cancel"
        rightText: "Done"
        rightEnabled: page.list_.canConfirm
        onLeftClicked: page.list_.doCancel()
        onRightClicked: page.list_.doSelect()
    }
    TuningList {
        id: list
        objectName: "tbModes"
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
        model: page.list_.model
        selectedIndex: page.list_.selectedIndex
        onRowTapped: (index) => page.list_.selectIndex(index)
        onMoveRequested: (index) => page.list_.selectIndex(index)
        onConfirmRequested: page.list_.doSelect()
    }
    Connections {
        target: page.list_
        function onScrollToIndexRequested(index) { list.bringIntoView(index) }
    }
    Component.onCompleted: list.bringIntoView(list_.selectedIndex)
}
