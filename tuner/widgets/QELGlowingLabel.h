// SPDX-License-Identifier: GPL-3.0-or-later
// A single glowing segment-digit label with the string widget's look: an "8" ghost, the text
// in the unlit colour and, over it, the glowing text that a feed keeps lit for 3 s.
// GlowingLabelView.qml draws it.
#pragma once

#include "TunerGeometry.h"
#include "WidgetServices.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QELGlowingLabel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made in C++")
    Q_PROPERTY(QPointF position READ position CONSTANT FINAL)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(bool isHighlight READ isHighlight WRITE setIsHighlight NOTIFY isHighlightChanged FINAL)
    // Target alpha of the glow; the view fades to it over kGlowFadeMs.
    Q_PROPERTY(qreal glowAlpha READ glowAlpha NOTIFY glowAlphaChanged FINAL)

public:
    static constexpr int kSize = 36;
    static constexpr int kGlowFadeMs = TunerGeometry::kGlowFadeMs;
    static constexpr int kHoldTickMs = 100;
    static constexpr int kHoldTicks = 30;

    // services: null takes WidgetServices::shared() (only its delayed calls are used).
    QELGlowingLabel(QPointF position, const QString& text, QObject* parent = nullptr,
                    const WidgetServices* services = nullptr);

    QPointF position() const { return m_position; }
    QString text() const { return m_text; }
    void setText(const QString& text);
    bool isHighlight() const { return m_isHighlight; }
    void setIsHighlight(bool isHighlight);
    qreal glowAlpha() const { return m_glowAlpha; }
    int counter() const { return m_counter; }
    bool isHoldTimerActive() const { return m_feedTimer != nullptr; }

    Q_INVOKABLE void flash() { flash(1.0); }
    // Glow on, and off `seconds` after this flash began (every flash ends its own hold).
    void flash(double seconds);
    Q_INVOKABLE void feedLight();
    void feedTimerProc();
    void flashcallback();
    // Redraws the text in both layers (the view follows textChanged).
    void setNeedsDisplay() { emit textChanged(); }

signals:
    void textChanged();
    void isHighlightChanged();
    void glowAlphaChanged();

private:
    void setGlowAlpha(qreal alpha);

    WidgetServices m_services;
    QPointF m_position;
    QString m_text;
    int m_counter = 0;
    QTimer* m_feedTimer = nullptr;
    bool m_isHighlight = false;
    qreal m_glowAlpha = 1.0;  // the glow starts visible
};
