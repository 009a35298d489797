// SPDX-License-Identifier: GPL-3.0-or-later
// The advertisement exchange: a list of the maker's other products over the "ad_bg.png"
// pattern. Each row shows, 130 points in from the left, the product's icon (double density),
// its title and a detail text in Arial 12 on at most two lines; a tap posts the row's jump.
pragma ComponentBehavior: Bound
import QtQuick
import Tavrin.Promo

ListView {
    id: list
    objectName: "adExchangeList"
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // The model reads the shared data source; tests hand it another one.
    model: ADExchangeModel {}

    readonly property int contentInset: 130
    readonly property int rowHeight: 64

    // The table's background: the pattern, as a double-density picture, repeated.
    Image {
        parent: list
        z: -1
        anchors.fill: parent
        source: "qrc:/Tavrin/Promo/assets/ad_bg.png"
        fillMode: Image.Tile
        sourceSize.width: 24
        sourceSize.height: 24
        smooth: true
    }

    delegate: Item {
        id: row
        required property int index
        required property string title
        required property string desc
        required property var icon
        required property real iconWidth
        required property real iconHeight
        objectName: "adRow" + index
        width: ListView.view.width
        height: list.rowHeight

        MouseArea {
            anchors.fill: parent
            onClicked: (list.model as ADExchangeModel).didSelectRow(row.index)
        }
        Item {
            id: content
            x: list.contentInset
            width: Math.max(0, row.width - list.contentInset)
            height: row.height

            PromoPicture {
                id: iconView
                objectName: "adIcon"
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(row.iconWidth, 48)
                height: Math.min(row.iconHeight, 48)
                image: row.icon
            }
            Column {
                x: iconView.width > 0 ? iconView.x + iconView.width + 10 : 10
                width: content.width - x - 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    objectName: "adTitle"
                    width: parent.width
                    text: row.title
                    color: "#eaf8ff"
                    font.family: "Liberation Sans"
                    font.pixelSize: 15
                    font.bold: true
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "adDesc"
                    width: parent.width
                    text: row.desc
                    color: "#8fb4c8"
                    font.family: "Arial"
                    font.pixelSize: 12
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
        Rectangle {
            x: list.contentInset; y: row.height - 1
            width: content.width; height: 1
            color: "#1b6f9f"; opacity: 0.35
        }
    }
}
