// SPDX-License-Identifier: GPL-3.0-or-later
// The input level meter: nine LEDs (five green, three yellow, one red), 4 dB each from
// -36 dB to 0 dB, set ten times a second from the input level. MetarView.qml draws it.
#pragma once

#include "TunerGeometry.h"
#include "WidgetServices.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <array>

class QELMetarView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the tuner controller")
    // Opacity of the LEDs, index 0 = tag 1 (leftmost).
    Q_PROPERTY(QList<qreal> ledOpacities READ ledOpacityList NOTIFY ledsChanged FINAL)
    Q_PROPERTY(float power READ power WRITE setPower NOTIFY powerChanged FINAL)

public:
    static constexpr int kLeds = TunerGeometry::kLedCount;
    static constexpr int kIntervalMs = 100;

    // levels null: WidgetServices::shared().levelSource(). startTimer false: tests call
    // followMeter() themselves.
    explicit QELMetarView(QObject* parent = nullptr, LevelSource* levels = nullptr,
                          bool startTimer = true);

    // The LEDs' opacities for a linear level p: lit up to the level in 4 dB steps, the LED at
    // the edge in quarters. Levels above 1 read as 1, silence and NaN as 0.
    static std::array<qreal, kLeds> opacitiesFor(float p);
    // The LED with tag 1..9: its image and its frame in the meter.
    Q_INVOKABLE static QString ledImage(int tag);
    Q_INVOKABLE static QRectF ledFrame(int tag);

    // One meter update from the level source.
    void followMeter();

    qreal ledOpacity(int tag) const { return m_opacities[tag - 1]; }
    QList<qreal> ledOpacityList() const;
    // Kept for the view's users; the meter itself does not use it.
    float power() const { return m_power; }
    void setPower(float power);
    bool isTimerActive() const { return m_timer.isActive(); }

signals:
    void ledsChanged();
    void powerChanged();

private:
    LevelSource* m_levels;
    QTimer m_timer;
    std::array<qreal, kLeds> m_opacities{};
    float m_power = 0.0f;
};
