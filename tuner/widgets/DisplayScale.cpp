// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayScale.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

ContentScale* ContentScale::qmlAttachedProperties(QObject* object)
{
    // The attached object is parented to the item it describes, so it lives exactly as long as
    // that item.
    return new ContentScale(object);
}

void ContentScale::setFactor(qreal factor)
{
    if (qFuzzyCompare(m_factor, factor))
        return;
    m_factor = factor;
    emit factorChanged();
}

qreal ContentScale::of(const QQuickItem* item)
{
    // Passing false only looks up an existing attached object. An item that was never given one
    // reads 1 and does not gain one.
    auto* attached = qobject_cast<ContentScale*>(
        qmlAttachedPropertiesObject<ContentScale>(const_cast<QQuickItem*>(item), false));
    return attached ? attached->factor() : 1.0;
}

void DisplayScale::apply(QQuickItem* view, qreal factor)
{
    if (!view)
        return;
    // Passing true attaches a ContentScale to items that had none.
    if (auto* attached = qobject_cast<ContentScale*>(qmlAttachedPropertiesObject<ContentScale>(view, true)))
        attached->setFactor(factor);
    // Only visual children are visited; items created later are not.
    const QList<QQuickItem*> children = view->childItems();
    for (QQuickItem* child : children)
        apply(child, factor);
}
