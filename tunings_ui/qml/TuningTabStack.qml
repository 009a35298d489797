// SPDX-License-Identifier: GPL-3.0-or-later
// One tab's navigation stack: mirrors its container, creating each pushed page from its URL
// with the page's controller.
import QtQuick
import QtQuick.Controls
import Tavrin.Tunings

StackView {
    id: stack
    required property TuningNavigationController navigation
    property real renderScale: 1

    clip: true
    Component.onCompleted: push(navigation.rootPage, { controller: navigation.stController, renderScale: stack.renderScale },
                                StackView.Immediate)

    Connections {
        target: stack.navigation
        function onPushRequested(controller, page) {
            stack.push(page, { controller: controller, renderScale: stack.renderScale })
        }
        function onPopRequested() { stack.pop() }
        function onPopToRootRequested() { stack.pop(null, StackView.Immediate) }
    }
}
