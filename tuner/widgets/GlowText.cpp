// SPDX-License-Identifier: GPL-3.0-or-later
#include "GlowText.h"

#include "Fonts.h"
#include "ImageProvider.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Three box-blur passes over the alpha channel approximate a Gaussian of that radius.
void blurAlpha(QImage& image, int radius)
{
    // A radius below 1 leaves the image untouched, colour included.
    if (radius < 1)
        return;
    const int w = image.width();
    const int h = image.height();
    // Alpha is copied row-major (index y*w+x). The colour is discarded because the result is
    // written back as black.
    std::vector<int> a(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            a[size_t(y) * w + x] = qAlpha(line[x]);
    }
    std::vector<int> tmp(a.size());
    // Each box has half-width r = radius/2, at least 1, and spans 2r+1 samples. For example,
    // radius 12 gives r 6 and a 13-sample box.
    const int r = std::max(1, radius / 2);
    auto pass = [&](bool horizontal) {
        // A horizontal pass walks rows (outer h, inner w); a vertical pass walks columns.
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto at = [&](int i) -> int& {
                return horizontal ? a[size_t(o) * w + i] : a[size_t(i) * w + o];
            };
            int sum = 0;
            // The first window is centred on index 0 and clamps indices to the edge, so the edge
            // pixel stands in for samples beyond the image.
            for (int i = -r; i <= r; ++i)
                sum += at(std::clamp(i, 0, inner - 1));
            for (int i = 0; i < inner; ++i) {
                const size_t idx = horizontal ? size_t(o) * w + i : size_t(i) * w + o;
                tmp[idx] = sum / (2 * r + 1);
                // This is a running sum: it adds the sample entering on the right and drops the
                // one leaving on the left, both clamped like the first window.
                sum += at(std::min(i + r + 1, inner - 1)) - at(std::max(i - r, 0));
            }
        }
        // The swap makes this pass's output the next pass's input. The old buffer is fully
        // overwritten by the next pass.
        a.swap(tmp);
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, std::min(255, a[size_t(y) * w + x]));
    }
}

}  // namespace

GlowText::GlowText(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void GlowText::changed()
{
    // Every property change re-derives the texture size, fires the shared notify signal and
    // schedules a repaint.
    updateTextureSize();
    emit appearanceChanged();
    update();
}

void GlowText::setText(const QString& v) { if (m_text != v) { m_text = v; changed(); } }
void GlowText::setFontName(const QString& v) { if (m_fontName != v) { m_fontName = v; changed(); } }
void GlowText::setPixelSize(qreal v) { if (m_pixelSize != v) { m_pixelSize = v; changed(); } }
void GlowText::setColor(const QColor& v) { if (m_color != v) { m_color = v; changed(); } }
void GlowText::setPattern(const QString& v) { if (m_pattern != v) { m_pattern = v; changed(); } }
void GlowText::setGlowColor(const QColor& v) { if (m_glowColor != v) { m_glowColor = v; changed(); } }
void GlowText::setGlowRadius(qreal v) { if (m_glowRadius != v) { m_glowRadius = v; changed(); } }
void GlowText::setPadding(qreal v) { if (m_padding != v) { m_padding = v; changed(); } }
// Non-positive scales are ignored, so renderScale can never make the texture size zero or
// negative.
void GlowText::setRenderScale(qreal v) { if (m_renderScale != v && v > 0) { m_renderScale = v; changed(); } }

void GlowText::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    updateTextureSize();
}

void GlowText::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    // The window decides the device pixel ratio the texture is made for.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        updateTextureSize();
}

void GlowText::updateTextureSize()
{
    // The texture is the item size times renderScale times the window's pixel ratio, rounded up. A
    // 100×40 item at renderScale 2 on a ratio-2 screen gives 400×160.
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const qreal s = m_renderScale * dpr;
    setTextureSize(QSize(int(std::ceil(width() * s)), int(std::ceil(height() * s))));
}

void GlowText::paint(QPainter* painter)
{
    if (m_text.isEmpty() || width() <= 0 || height() <= 0)
        return;
    const QSize texture = textureSize();
    // The scale is read back from the texture width: 400 / 100 gives 4. A zero-width texture falls
    // back to 1.
    const qreal scale = texture.width() > 0 ? texture.width() / width() : 1.0;

    QFont font(Fonts::family(m_fontName));
    font.setPixelSize(std::max(1, qRound(m_pixelSize)));
    const QRectF box = QRectF(0, 0, width(), height()).adjusted(m_padding, m_padding, -m_padding, -m_padding);
    const QFontMetricsF metrics(font);
    // Adding half of (ascent − descent) to the box centre centres the ascent-to-descent span
    // vertically. With centre y 20, ascent 30 and descent 8, the baseline is 31.
    const qreal baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2.0;
    QPainterPath path;
    path.addText(QPointF(box.left(), baseline), font, m_text);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_glowColor.alpha() > 0 && m_glowRadius > 0) {
        // The glow: the glyphs' shape blurred and tinted, drawn under the glyphs.
        QImage glow(QSize(std::max(1, qRound(width() * scale)), std::max(1, qRound(height() * scale))),
                    QImage::Format_ARGB32_Premultiplied);
        glow.fill(Qt::transparent);
        {
            QPainter p(&glow);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            p.fillPath(path, Qt::black);
        }
        // The radius passed is glowRadius × scale × 2, which blurAlpha halves per box. With
        // glowRadius 3 and scale 2 this gives 12, so r is 6 image pixels.
        blurAlpha(glow, qRound(m_glowRadius * scale * 2));
        {
            QPainter p(&glow);
            // SourceIn keeps the blurred alpha and replaces the colour with glowColor, so the glow
            // colour's own alpha scales the glow.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(glow.rect(), m_glowColor);
        }
        // Setting the pixel ratio to the scale makes drawImage place the larger image over exactly
        // the item's area.
        glow.setDevicePixelRatio(scale);
        painter->drawImage(QPointF(0, 0), glow);
    }
    if (!m_pattern.isEmpty()) {
        // The pattern is rendered at the same scale and used as a texture brush clipped to the
        // glyph path.
        const QImage picture = ImageProvider::render(m_pattern, QSize(), scale);
        painter->fillPath(path, QBrush(picture));
    } else {
        painter->fillPath(path, m_color);
    }
    painter->restore();
}
