// SPDX-License-Identifier: GPL-3.0-or-later
// A section header of a tuning list: its title on a slightly lighter panel, 22 points high.
// The list's section key is "<section>|<title>"; the header shows the title.
import QtQuick

Rectangle {
    id: header
    required property string section

    width: parent ? parent.width : 0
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
