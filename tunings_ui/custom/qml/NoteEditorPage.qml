// SPDX-License-Identifier: GPL-3.0-or-later
// The note editor: the tuning's string row as on the tuner screen, the name field, and the
// note and octave wheels that set the selected string.
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tavrin.Tunings

Rectangle {
    id: page
    required property QtObject controller
    property real renderScale: 1
    readonly property QELTuningModeAddViewController2 editor: controller as QELTuningModeAddViewController2

    color: "#050b12"
    width: 320; height: 431

    TuningTitleBar {
        id: bar
        width: page.width
        title: page.editor.title
        leftText: page.editor.backTitle
        rightText: "Save"
        onLeftClicked: page.editor.goBack()
        onRightClicked: page.editor.doConfirm()
    }

    Image {
        id: imgModeTexture
        objectName: "imgModeTexture"
        x: 20; y: bar.height + 8; width: 280; height: 96
        source: page.editor.modeTextureImage === "" ? "" : "image://assets/" + page.editor.modeTextureImage
        sourceSize.width: width * page.renderScale
        sourceSize.height: height * page.renderScale
        fillMode: Image.Stretch
    }
    Item {
        id: viewModeDisplayer
        objectName: "viewModeDisplayer"
        x: 30; y: imgModeTexture.y; width: 260; height: 96
        Repeater {
            model: page.editor.stringRow
            delegate: SettingLabelView {
                required property QELStringSettingLabel widget
                label: widget
                renderScale: page.renderScale
            }
        }
    }

    TextField {
        id: txtName
        objectName: "txtName"
        x: 20; y: imgModeTexture.y + imgModeTexture.height + 10; width: 280; height: 34
        placeholderText: "New Tuning"
        maximumLength: page.editor.maxNameLength
        placeholderTextColor: "#35607f"
        text: page.editor.txtName
        color: "#e8f6ff"
        selectionColor: "#1b6f9f"
        font { family: "Liberation Sans"; pixelSize: 16 }
        background: Rectangle {
            radius: 5
            color: "#0b1622"
            border.color: txtName.activeFocus ? "#3fd6f0" : "#1d3a55"
        }
        onTextEdited: page.editor.txtName = text
        Keys.onReturnPressed: page.editor.textFieldShouldReturn()
        Keys.onEnterPressed: page.editor.textFieldShouldReturn()
        Connections {
            target: page.editor
            function onNameEditingEnded() { txtName.focus = false; page.forceActiveFocus() }
        }
    }

    Text {
        objectName: "saveError"
        x: 20; y: txtName.y + txtName.height + 4; width: 280
        visible: text !== ""
        text: page.editor.saveError
        wrapMode: Text.WordWrap
        color: "#ff7a6b"
        font { family: "Liberation Sans"; pixelSize: 12 }
    }

    Row {
        id: wheels
        anchors.horizontalCenter: parent.horizontalCenter
        y: txtName.y + txtName.height + (page.editor.saveError === "" ? 14 : 36)
        spacing: 10
        NoteWheel {
            objectName: "noteWheel"
            width: 120; height: Math.min(200, page.height - wheels.y - 10)
            titles: page.editor.noteTitles
            row: page.editor.noteRow
            renderScale: page.renderScale
            onMoved: (row) => page.editor.didSelectRow(row, 0)
        }
        NoteWheel {
            objectName: "octaveWheel"
            width: 80; height: Math.min(200, page.height - wheels.y - 10)
            titles: page.editor.octaveTitles
            row: page.editor.octaveRow
            renderScale: page.renderScale
            onMoved: (row) => page.editor.didSelectRow(row, 1)
        }
    }
}
