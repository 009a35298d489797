// SPDX-License-Identifier: GPL-3.0-or-later
// The touch area over the strings: forwards raw positions to its QELStrInteractView.
import QtQuick
import Tavrin.Widgets

MultiPointTouchArea {
    id: root
    required property QELStrInteractView view

    mouseEnabled: true
    maximumTouchPoints: 5
    onPressed: (points) => root.view.touchesBegan(Qt.point(points[0].x, points[0].y))
    onUpdated: (points) => root.view.touchesMoved(Qt.point(points[0].x, points[0].y))
    onReleased: root.view.touchesEnded()
    onCanceled: root.view.touchesCancelled()
}
