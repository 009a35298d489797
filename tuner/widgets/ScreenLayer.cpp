// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenLayer.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Items of a window are children of its content item in the visual tree, not always in the
// object tree, so the search follows the visual children.
QQuickItem* findIn(QQuickItem* item)
{
    if (!item)
        return nullptr;
    if (item->objectName() == kScreenLayerName)
        return item;
    const auto children = item->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = findIn(child))
            return found;
    }
    return nullptr;
}

}  // namespace

QQuickItem* findScreenLayer(QObject* root)
{
    if (auto* window = qobject_cast<QQuickWindow*>(root))
        return findIn(window->contentItem());
    return findIn(qobject_cast<QQuickItem*>(root));
}

double screenRenderScale(const QQuickItem* item)
{
    for (; item; item = item->parentItem()) {
        const QVariant scale = item->property("renderScale");
        if (scale.isValid())
            return scale.toReal();
    }
    return 1.0;
}
