// SPDX-License-Identifier: GPL-3.0-or-later
// Content scale: how many pixels per point a view and its parts render their pictures and
// text at. The tablet form shows the phone layout doubled, so there the views render at 2x
// (4x on a high-density screen) to stay crisp.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Attached to any item as `ContentScale.factor` (1 until set). Image items use it to choose
// their sourceSize: `sourceSize: Qt.size(width * ContentScale.factor, ...)`.
class ContentScale : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("attached only")
    QML_ATTACHED(ContentScale)
    Q_PROPERTY(qreal factor READ factor WRITE setFactor NOTIFY factorChanged FINAL)

public:
    using QObject::QObject;
    static ContentScale* qmlAttachedProperties(QObject* object);

    qreal factor() const { return m_factor; }
    void setFactor(qreal factor);

    // The factor set on this item, 1 when none was.
    static qreal of(const QQuickItem* item);

signals:
    void factorChanged();

private:
    qreal m_factor = 1.0;
};

// Sets the content scale of the view and of every item below it to the same factor. Items
// created later under the view keep 1 until the operation is applied again.
namespace DisplayScale {
void apply(QQuickItem* view, qreal factor);
inline void loadForIPad(QQuickItem* view) { apply(view, 2.0); }
inline void loadForIPadHD(QQuickItem* view) { apply(view, 4.0); }
}  // namespace DisplayScale
