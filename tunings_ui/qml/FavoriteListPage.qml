// SPDX-License-Identifier: GPL-3.0-or-later
// The Favorite tab's list: the starred presets in starring order; Edit opens the star picker,
// Done tunes to the selected favourite.
import QtQuick
import Tavrin.Tunings

Rectangle {
    id: page
    required property QtObject controller
    property real renderScale: 1
    readonly property QELFavoriteViewController list_: controller as QELFavoriteViewController

    color: "#050b12"
    width: 320; height: 431

    TuningTitleBar {
        id: bar
        width: page.width
        title: page.list_.title
        leftText: "Edit"
        rightText: "Done"
        rightEnabled: page.list_.canConfirm
        onLeftClicked: page.list_.doAdd()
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
    Text {
        anchors { centerIn: list; verticalCenterOffset: -40 }
        visible: list.count === 0
        width: page.width - 60
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: "No favourites yet.\nPress Edit and star the presets you use most."
        color: "#6f93ad"
        font { family: "Liberation Sans"; pixelSize: 14 }
    }
    Connections {
        target: page.list_
        function onScrollToIndexRequested(index) { list.bringIntoView(index) }
    }
    Component.onCompleted: list.bringIntoView(list_.selectedIndex)
}
