// SPDX-License-Identifier: GPL-3.0-or-later
// A decoded picture drawn stretched over the item (a package's picture, a list row's icon).
// The texture keeps the picture's own pixels, so a double-density picture stays sharp where
// the tablet form draws the view at twice its size.
#pragma once

#include <QImage>
#include <QVariant>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class PromoPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    // A QImage (held in a variant, so QML passes it along untouched).
    Q_PROPERTY(QVariant image READ imageValue WRITE setImageValue NOTIFY imageChanged FINAL)

public:
    explicit PromoPicture(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    QVariant imageValue() const { return m_image; }
    void setImageValue(const QVariant& image) { setImage(image.value<QImage>()); }

    void paint(QPainter* painter) override;

signals:
    void imageChanged();

private:
    void updateTexture();

    QImage m_image;
};
