// SPDX-License-Identifier: GPL-3.0-or-later
// The 320 x 480 tuner panel. Every value comes from the controller; this file lays the views
// out and animates their changes with the durations the screen's behaviour names.
pragma ComponentBehavior: Bound

import QtQuick
import Tavrin.Widgets
import Tavrin.Tuner

Item {
    id: root

    required property QELViewController controller
    // Pixels per point the pictures are rendered at (2 or 4 in the tablet form).
    readonly property real renderScale: controller.contentScale
    // True when renderScale is exactly the device pixels per point the view is shown at (the
    // window sets it): the pictures then land on the screen's pixels one to one and are
    // copied rather than filtered, which looks the same and costs far less to draw.
    property bool pixelExact: false

    width: TunerGeometry.viewWidth
    height: TunerGeometry.viewHeight

    function asset(name) { return name === "" ? "" : "image://assets/" + name }

    component Picture: Image {
        property string name
        source: root.asset(name)
        sourceSize.width: width * root.renderScale
        sourceSize.height: height * root.renderScale
        fillMode: Image.Stretch
        smooth: !root.pixelExact
    }

    // Behind the panel while the about page is open.
    Picture {
        id: imgAboutBG
        objectName: "imgAboutBG"
        anchors.fill: parent
        name: "bg.jpg"
        opacity: root.controller.aboutIsShown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: TunerGeometry.glowFadeMs } }
    }

    // The tuner panel; the about page shrinks it to 0.28 with its corner at (116, 33).
    Item {
        id: viewMain
        objectName: "viewMain"
        width: TunerGeometry.viewWidth
        height: TunerGeometry.viewHeight
        transformOrigin: Item.TopLeft
        x: root.controller.aboutIsShown ? 116 : 0
        y: root.controller.aboutIsShown ? 33 : 0
        scale: root.controller.aboutIsShown ? 0.28 : 1
        Behavior on x { NumberAnimation { duration: TunerGeometry.glowFadeMs } }
        Behavior on y { NumberAnimation { duration: TunerGeometry.glowFadeMs } }
        Behavior on scale { NumberAnimation { duration: TunerGeometry.glowFadeMs } }

        Picture {
            id: viewMainBackground
            anchors.fill: parent
            name: "tuner-bg.jpg"
        }

        // Header: the tuning and the way to the tuning screens; about and share on the right.
        MouseArea {
            id: tuningButton
            objectName: "tuningButton"
            x: 8; y: 6; width: 226; height: 34
            onClicked: root.controller.showModeSlectionView()
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: tuningButton.pressed ? "#16222c" : "#0d1318"
                border.color: "#1b6f9f"
                border.width: 1.5
            }
            // The tuning's name over its notes; the notes alone when the record has no name.
            GlowText {
                visible: root.controller.tuningTitle !== ""
                x: 6; y: 1; width: parent.width - 30; height: 18
                padding: 6
                text: root.controller.tuningTitle
                fontName: "Arial"
                pixelSize: 13
                color: "#e4f8ff"
                glowColor: Qt.rgba(0, 193 / 255, 1.0, 0.5)
                glowRadius: 2
                renderScale: root.renderScale
                smooth: !root.pixelExact
            }
            GlowText {
                x: 6
                y: root.controller.tuningTitle !== "" ? 17 : 0
                width: parent.width - 30
                height: root.controller.tuningTitle !== "" ? 16 : parent.height
                padding: 6
                text: root.controller.tuningName
                fontName: "Arial"
                pixelSize: root.controller.tuningTitle !== "" ? 11 : 15
                color: "#8fd6f0"
                glowColor: Qt.rgba(0, 193 / 255, 1.0, 0.35)
                glowRadius: 2
                renderScale: root.renderScale
                smooth: !root.pixelExact
            }
            Text {
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: "\u25BE"
                color: "#00c1ff"
                font.pixelSize: 14
            }
        }
        Row {
            id: outreachButtons
            objectName: "outreachButtons"
            x: 278; y: 6; height: 34
            spacing: 6
            // The share buttons are on the about page, behind the "i".
            Rectangle {
                id: aboutButton
                objectName: "aboutButton"
                width: 34; height: 34; radius: 17
                color: "#0d1318"
                border.color: "#1b6f9f"
                border.width: 1.5
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.controller.showAbout()
                }
                Text {
                    anchors.centerIn: parent
                    text: "i"
                    color: "#00c1ff"
                    font.family: "Liberation Sans"
                    font.pixelSize: 18
                    font.bold: true
                }
            }
        }

        // The note: letter, sharp sign and octave.
        Picture {
            id: imgPickNote
            objectName: "imgPickNote"
            x: 96; y: 50; width: 100; height: 120
            name: root.controller.noteImage
        }
        Picture {
            id: imgPickSharp
            objectName: "imgPickSharp"
            x: 198; y: 56; width: 40; height: 40
            name: root.controller.sharpImage
        }
        GlowText {
            id: lblTuningOct
            objectName: "lblTuningOct"
            x: 196; y: 116; width: 52; height: 52
            padding: 6
            text: root.controller.octaveText
            fontName: "DS-Digital"
            pixelSize: 34
            color: "#00c1ff"
            glowColor: Qt.rgba(0, 193 / 255, 1.0, 0.9)
            glowRadius: 3
            renderScale: root.renderScale
            smooth: !root.pixelExact
        }

        // Why there is no reading: the input's status, empty (and hidden) while input runs.
        Text {
            id: lblInputStatus
            objectName: "lblInputStatus"
            x: TunerGeometry.inputStatusFrame.x; y: TunerGeometry.inputStatusFrame.y
            width: TunerGeometry.inputStatusFrame.width; height: TunerGeometry.inputStatusFrame.height
            text: root.controller.inputStatus
            visible: text !== ""
            color: "#00c1ff"
            font.family: "Liberation Sans"
            font.pixelSize: TunerGeometry.inputStatusPixelSize
            font.bold: true
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            style: Text.Raised
            styleColor: "#1b6f9f"
        }

        // The reference pitch, shown only when it is not the usual 440 Hz.
        Text {
            id: lblReference
            objectName: "lblReference"
            x: TunerGeometry.referenceFrame.x; y: TunerGeometry.referenceFrame.y
            width: TunerGeometry.referenceFrame.width; height: TunerGeometry.referenceFrame.height
            text: "A4 = " + root.controller.a4 + " Hz"
            visible: root.controller.a4 !== 440
            color: "#1b6f9f"
            font.family: "Liberation Sans"
            font.pixelSize: TunerGeometry.referencePixelSize
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
        }

        // The seven-step band.
        Picture {
            id: imgDiff
            objectName: "imgDiff"
            x: 10; y: 172; width: 300; height: 28
            name: root.controller.diffImage
            opacity: root.controller.diffOpacity
            Behavior on opacity { NumberAnimation { duration: TunerGeometry.fadeMs } }
        }

        // The dial: base, in-tune light and the needle.
        Picture {
            id: imgICDown
            objectName: "imgICDown"
            x: 0; y: 202; width: TunerGeometry.viewWidth; height: 90
            name: "needle-base.png"
        }
        Picture {
            id: imgICHL
            objectName: "imgICHL"
            x: TunerGeometry.needleCenterX - width / 2; y: 202; width: 72; height: 90
            name: "needle-highlight.png"
            opacity: root.controller.highlightOpacity
            Behavior on opacity { NumberAnimation { duration: TunerGeometry.fadeMs } }
        }
        Picture {
            id: imgICTop
            objectName: "imgICTop"
            // The glide runs on a plain number; the picture moves in whole points only, so
            // the frames in between, where it would not visibly move, draw nothing.
            property real centerX: root.controller.needleCenterX
            Behavior on centerX { NumberAnimation { duration: TunerGeometry.fadeMs; easing.type: Easing.Linear } }
            x: Math.round(centerX) - width / 2; y: 198; width: 16; height: 84
            name: "needle.png"
            opacity: root.controller.needleOpacity
        }

        // The strings of the tuning on their texture, with the touch area over them.
        Picture {
            id: imgModeTexture
            objectName: "imgModeTexture"
            x: 20; y: 300; width: 280; height: 96
            name: root.controller.modeTextureImage
        }
        Item {
            id: viewModeDisplayer
            objectName: "viewModeDisplayer"
            x: TunerGeometry.stringRowX; y: TunerGeometry.stringRowY
            width: TunerGeometry.stringRowWidth; height: TunerGeometry.stringHeight
            Repeater {
                model: root.controller.stringRow
                delegate: StringLabelView {
                    required property QELStringLabel widget
                    label: widget
                    renderScale: root.renderScale
                    pixelExact: root.pixelExact
                }
            }
        }
        StrInteractArea {
            id: viewStrings
            objectName: "viewStrings"
            x: viewModeDisplayer.x - TunerGeometry.touchAreaOffset; y: TunerGeometry.stringRowY
            width: TunerGeometry.touchAreaWidth; height: TunerGeometry.stringHeight
            view: root.controller.viewStrings
        }

        // Input: level meter, input icon and the cable that slides in for an instrument.
        Item {
            id: inputArea
            x: 0; y: 398; width: TunerGeometry.viewWidth; height: 82
            clip: true
            MetarView {
                id: viewInputMeter
                objectName: "viewInputMeter"
                x: 0; y: 4; width: 165; height: 74
                meter: root.controller.viewInputMeter
                renderScale: root.renderScale
                pixelExact: root.pixelExact
            }
            Picture {
                id: imgInputLine
                objectName: "imgInputLine"
                x: root.controller.inputLineX; y: -26; width: 260; height: 350
                name: "input-line.png"
                opacity: root.controller.inputLineOpacity
                Behavior on x { NumberAnimation { duration: TunerGeometry.fadeMs } }
                Behavior on opacity { NumberAnimation { duration: TunerGeometry.fadeMs } }
            }
            Picture {
                id: imgInputType
                objectName: "imgInputType"
                x: 262; y: 20; width: 40; height: 40
                name: root.controller.inputTypeImage
            }
        }
    }

    // While the about page is open, a tap outside its controls (on the small tuner) closes it.
    MouseArea {
        id: viewInteractiveBlocker
        objectName: "viewInteractiveBlocker"
        anchors.fill: parent
        visible: root.controller.aboutIsShown
        onClicked: root.controller.blockerTapped()
    }

    // Whether a screen is presented over the tuner: a visible child of the screen layer (the
    // screens stay in the layer, hidden, once they have been made).
    readonly property bool screenPresented: {
        const screens = screenLayer.children
        for (let i = 0; i < screens.length; ++i) {
            if (screens[i].visible)
                return true
        }
        return false
    }

    // The reading settings (reference pitch, precise readings): a right click anywhere on the
    // panel, Ctrl+, or the Menu key opens them; not while a screen is presented over the tuner.
    MouseArea {
        objectName: "settingsClickArea"
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        enabled: !root.screenPresented && !settingsMenu.isOpen
        onClicked: (mouse) => settingsMenu.openAt(mouse.x, mouse.y)
    }
    // Escape closes the about page when it is the only screen over the tuner and nothing is
    // open over it (a screen that can be covered says so in its `covered` property).
    readonly property bool onlyAboutPresented: {
        if (!root.controller.aboutIsShown)
            return false
        let presented = 0
        const screens = screenLayer.children
        for (let i = 0; i < screens.length; ++i) {
            if (screens[i].visible && (++presented > 1 || screens[i].covered === true))
                return false
        }
        return true
    }
    Shortcut {
        objectName: "closeAboutShortcut"
        sequence: "Esc"
        enabled: root.onlyAboutPresented
        onActivated: root.controller.blockerTapped()
    }
    Shortcut {
        sequences: ["Ctrl+,", "Menu"]
        enabled: !root.screenPresented
        onActivated: settingsMenu.isOpen ? settingsMenu.close() : settingsMenu.openAt(-1, -1)
    }
    ReadingSettingsMenu {
        id: settingsMenu
        objectName: "settingsMenu"
        anchors.fill: parent
        controller: root.controller
    }

    // Screens presented over the tuner (the tuning sheets, notices, the about page) are
    // placed in here, above everything, so each device form places and scales them like the
    // tuner view itself. Empty and transparent to input until a screen is put in it.
    Item {
        id: screenLayer
        objectName: "screenLayer"
        x: 0; y: 0
        width: TunerGeometry.viewWidth; height: TunerGeometry.viewHeight
    }
}
