// SPDX-License-Identifier: GPL-3.0-or-later
// One string in the note editor: the tuner's string widget with a selection overlay on top.
// A tap or a swipe to the right selects it and tells the editor through "selectLabel"; it
// never sounds. SettingLabelView.qml draws it.
#pragma once

#include "QELStringLabel.h"

#include <QtQml/qqmlregistration.h>

class NotificationCenter;

class QELStringSettingLabel : public QELStringLabel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the note editor")

    // The overlay picture drawn over the string while it is selected.
    Q_PROPERTY(QString overlayImage READ overlayImage CONSTANT FINAL)
    // Target alpha of the overlay; the view fades to it over kSelectFadeMs, together with the
    // glowing letter and sharp (glowAlpha).
    Q_PROPERTY(qreal overlayAlpha READ overlayAlpha NOTIFY overlayAlphaChanged FINAL)
    Q_PROPERTY(bool selected READ isSelected NOTIFY overlayAlphaChanged FINAL)

public:
    static constexpr int kSelectFadeMs = 400;
    // The overlay's frame in the widget.
    static constexpr qreal kOverlayX = 4, kOverlayY = 0, kOverlayWidth = 13, kOverlayHeight = 59;

    // As QELStringLabel; `center` receives "selectLabel" (null: the default centre).
    QELStringSettingLabel(QPointF position, const QString& note, int stringImage, bool hasSharp,
                          int octave, int noteNumber, QObject* parent = nullptr,
                          NotificationCenter* center = nullptr);

    QString overlayImage() const { return QStringLiteral("string_overlay@2x.png"); }
    qreal overlayAlpha() const { return m_overlayAlpha; }
    bool isSelected() const { return m_overlayAlpha > 0.5; }

    // Selects the string and posts "selectLabel" {"tag": tag}. Plays nothing.
    Q_INVOKABLE void tapped() override;
    // Glow and overlay in (select) or out (deSelect) over 0.4 s.
    Q_INVOKABLE void select();
    Q_INVOKABLE void deSelect();

signals:
    void overlayAlphaChanged();

private:
    void setSelectedAlpha(qreal alpha);

    NotificationCenter* m_center;
    qreal m_overlayAlpha = 0.0;
};
