// SPDX-License-Identifier: GPL-3.0-or-later
// A sectioned tuning list: 22-point section headers, 56-point rows with a name and a
// description, the selected row washed in cyan with a check. Rows report taps; the arrow
// keys move the selection and Return confirms, through the signals.
pragma ComponentBehavior: Bound

import QtQuick

ListView {
    id: list
    property bool showsSelection: true
    signal rowTapped(int section, int row, int index)
    signal moveRequested(int index)
    signal confirmRequested()

    clip: true
    focus: true
    boundsBehavior: Flickable.StopAtBounds
    keyNavigationEnabled: false
    section.property: "sectionKey"
    section.delegate: Rectangle {
        id: header
        required property string section
        width: list.width
        height: 22
        color: "#0d1b29"
        Text {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: header.section.substring(header.section.indexOf("|") + 1)
            color: "#4f86ad"
            font { family: "Liberation Sans"; bold: true; pixelSize: 13 }
        }
    }
    delegate: TuningRowItem {
        width: list.width
        showsSelection: list.showsSelection
        onTapped: (section, row, index) => list.rowTapped(section, row, index)
    }

    Keys.onUpPressed: list.moveRequested(Math.max(0, list.currentIndexOfSelection() - 1))
    Keys.onDownPressed: list.moveRequested(Math.min(list.count - 1, list.currentIndexOfSelection() + 1))
    Keys.onReturnPressed: list.confirmRequested()
    Keys.onEnterPressed: list.confirmRequested()

    property int selectedIndex: -1
    function currentIndexOfSelection() { return selectedIndex }
    onSelectedIndexChanged: if (selectedIndex >= 0) positionViewAtIndex(selectedIndex, ListView.Contain)
}
