// SPDX-License-Identifier: GPL-3.0-or-later
// A sectioned tuning list: 22-point section headers, 56-point rows with a name and a
// description, the selected row washed in cyan with a check. Rows report taps; the arrow
// keys move the selection and Return confirms, through the signals.

import QtQuick

ListView {
    id: list
    signal rowTapped(int index)
    signal moveRequested(int index)
    signal confirmRequested()

    clip: true
    focus: true
    boundsBehavior: Flickable.StopAtBounds
    keyNavigationEnabled: false
    section.property: "sectionKey"
    section.delegate: TuningSectionHeader {}
    delegate: TuningRowItem {}

    // A tap on a row selects it (the rows draw only; a pointer handler here leaves the
    // list's own flicking alone).
    TapHandler {
        onTapped: (eventPoint) => {
            const index = list.indexAt(eventPoint.position.x + list.contentX, eventPoint.position.y + list.contentY)
            if (index >= 0)
                list.rowTapped(index)
        }
    }

    Keys.onUpPressed: list.moveRequested(Math.max(0, list.currentIndexOfSelection() - 1))
    Keys.onDownPressed: list.moveRequested(Math.min(list.count - 1, list.currentIndexOfSelection() + 1))
    Keys.onReturnPressed: list.confirmRequested()
    Keys.onEnterPressed: list.confirmRequested()

    property int selectedIndex: -1
    // The row at index centred, or the top of the list (its first header) for -1.
    function bringIntoView(index) {
        if (index < 0)
            positionViewAtBeginning()
        else
            positionViewAtIndex(index, ListView.Center)
    }
    function currentIndexOfSelection() { return selectedIndex }
    onSelectedIndexChanged: if (selectedIndex >= 0) positionViewAtIndex(selectedIndex, ListView.Contain)
}
