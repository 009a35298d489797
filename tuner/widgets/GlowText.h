// SPDX-License-Identifier: GPL-3.0-or-later
// A label drawn the way the tuner's segment digits look: text in a named font ("DS-Digital",
// "Arial"), filled with a colour or with a picture used as a pattern ("texture-text.jpg"),
// optionally with a soft glow around the glyphs. It renders at its content scale so the
// tablet form stays crisp. The text box is the item inset by `padding`, which leaves room
// for the glow; the text sits at the box's left, vertically centred.
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class GlowText : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(qreal pixelSize READ pixelSize WRITE setPixelSize NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged FINAL)
    // A picture name; when set, the glyphs are filled with it instead of `color`.
    Q_PROPERTY(QString pattern READ pattern WRITE setPattern NOTIFY appearanceChanged FINAL)
    // Glow colour; transparent for none.
    Q_PROPERTY(QColor glowColor READ glowColor WRITE setGlowColor NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(qreal glowRadius READ glowRadius WRITE setGlowRadius NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(qreal padding READ padding WRITE setPadding NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(qreal renderScale READ renderScale WRITE setRenderScale NOTIFY appearanceChanged FINAL)

public:
    explicit GlowText(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    QString text() const { return m_text; }
    void setText(const QString& v);
    QString fontName() const { return m_fontName; }
    void setFontName(const QString& v);
    qreal pixelSize() const { return m_pixelSize; }
    void setPixelSize(qreal v);
    QColor color() const { return m_color; }
    void setColor(const QColor& v);
    QString pattern() const { return m_pattern; }
    void setPattern(const QString& v);
    QColor glowColor() const { return m_glowColor; }
    void setGlowColor(const QColor& v);
    qreal glowRadius() const { return m_glowRadius; }
    void setGlowRadius(qreal v);
    qreal padding() const { return m_padding; }
    void setPadding(qreal v);
    qreal renderScale() const { return m_renderScale; }
    void setRenderScale(qreal v);

signals:
    void appearanceChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void changed();
    void updateTextureSize();

    QString m_text;
    QString m_fontName = QStringLiteral("DS-Digital");
    qreal m_pixelSize = 36.0;
    QColor m_color = Qt::white;
    QString m_pattern;
    QColor m_glowColor = Qt::transparent;
    qreal m_glowRadius = 3.0;
    qreal m_padding = 0.0;
    qreal m_renderScale = 1.0;
};
