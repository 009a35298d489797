// SPDX-License-Identifier: GPL-3.0-or-later
// The application window: the tuner view placed as the form asks (phone as designed, tall
// phone at y 44, tablet doubled about its centre) over the container's background.
import QtQuick
import QtQuick.Window
import Tavrin.Widgets
import Tavrin.Tuner

Window {
    id: window

    required property QELViewController controller
    required property int windowWidth
    required property int windowHeight
    required property real viewX
    required property real viewY
    required property real viewScale
    required property string form

    width: windowWidth
    height: windowHeight
    minimumWidth: windowWidth
    minimumHeight: windowHeight
    maximumWidth: windowWidth
    maximumHeight: windowHeight
    color: "#08090b"
    title: qsTr("Tavrin Tuner")

    // The container's background around the tuner view, as the form's layout names it.
    Image {
        readonly property string name: TunerGeometry.containerBackground(window.form)
        objectName: "containerBackground"
        anchors.fill: parent
        visible: name !== ""
        source: visible ? "image://assets/" + name : ""
        sourceSize.width: width
        sourceSize.height: height
    }

    TunerView {
        id: tunerView
        objectName: "tunerView"
        controller: window.controller
        x: window.viewX
        y: window.viewY
        scale: window.viewScale
        transformOrigin: Item.Center
        pixelExact: window.viewScale * Screen.devicePixelRatio === window.controller.contentScale
    }
}
