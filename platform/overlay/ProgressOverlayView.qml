// SPDX-License-Identifier: GPL-3.0-or-later
// The progress overlay's view: fills its parent and swallows input there while the overlay
// is shown; a 160-point dark panel in the centre carries the picture above the text.
import QtQuick
import Tavrin.Overlay

Item {
    id: root
    property ProgressOverlay overlay
    property real renderScale: 1
    readonly property bool shown: overlay !== null && overlay.shown
    readonly property bool zoom: overlay !== null && overlay.animation === ProgressOverlay.Zoom

    anchors.fill: parent
    visible: panel.opacity > 0
    z: 1000

    onShownChanged: if (shown) forceActiveFocus()

    MouseArea {
        anchors.fill: parent
        enabled: root.shown
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }
    Keys.onPressed: (event) => event.accepted = root.shown

    Rectangle {
        id: panel
        objectName: "overlayPanel"
        anchors.centerIn: parent
        width: 160
        height: 160
        radius: 12
        color: Qt.rgba(0.02, 0.05, 0.08, 0.85)
        border { color: "#1d3a55"; width: 1 }
        opacity: root.shown ? 1 : 0
        scale: root.shown || !root.zoom ? 1 : 0.5
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutBack } }

        Image {
            anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 22 }
            width: 80
            height: 80
            sourceSize.width: width * root.renderScale * 2
            sourceSize.height: height * root.renderScale * 2
            source: root.overlay && root.overlay.imageName.length > 0
                    ? "image://assets/" + root.overlay.imageName : ""
        }
        Text {
            objectName: "overlayText"
            // One line inside the panel: a longer message is set smaller rather than cut.
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 20 }
            width: parent.width - 16
            horizontalAlignment: Text.AlignHCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            text: root.overlay ? root.overlay.text : ""
            color: "white"
            font { family: "Liberation Sans"; bold: true; pixelSize: 16 }
        }
    }
}
