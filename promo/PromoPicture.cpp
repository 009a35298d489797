// SPDX-License-Identifier: GPL-3.0-or-later
#include "PromoPicture.h"

#include <QPainter>

PromoPicture::PromoPicture(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The texture size follows every resize, so it never falls below the item's size.
    connect(this, &QQuickItem::widthChanged, this, &PromoPicture::updateTexture);
    connect(this, &QQuickItem::heightChanged, this, &PromoPicture::updateTexture);
}

void PromoPicture::setImage(const QImage& image)
{
    m_image = image;
    updateTexture();
    emit imageChanged();
    update();
}

void PromoPicture::updateTexture()
{
    // At least the item's size; the picture's own size when it has more pixels.
    const QSize itemSize = size().toSize();
    // A 160 x 40 item with a 320 x 80 picture gets a 320 x 80 texture; resized to 400 x 40, it
    // gets 400 x 80.
    const QSize texture = m_image.isNull() ? itemSize : itemSize.expandedTo(m_image.size());
    // Skipped while the item has no size yet (0 x 0 before layout).
    if (!texture.isEmpty())
        setTextureSize(texture);
}

void PromoPicture::paint(QPainter* painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched over the whole item; the aspect ratio is not kept.
    painter->drawImage(QRectF(0, 0, width(), height()), m_image);
}
