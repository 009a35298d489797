// SPDX-License-Identifier: GPL-3.0-or-later
// The input side of the tuner screen: whether the current route is an instrument or the
// microphone, the silence threshold that goes with it, the cable picture, and the events.
#pragma once

#include "TunerGeometry.h"
#include "TunerServices.h"

#include <QString>

class InputSwitch {
public:
    // Silence thresholds of the gate: the microphone hears the room, a lead does not.
    static constexpr int kMicThreshold = 172;
    static constexpr int kInstrumentThreshold = 115;

    InputSwitch(InputRoute* route, PitchSource* pitch, UsageRecorder* usage);

    // Reads the route once per tick; the first read always applies, later ones only on a
    // change. True when the display changed.
    bool poll();
    // Switches to instrument or microphone input; with `check`, nothing happens when that
    // input is already current. True when it switched.
    bool set(bool isInstrument, bool check);

    bool isInstrument() const { return m_isInstrument; }
    // The QML view animates between these end points.
    QString typeImage() const { return m_typeImage; }
    qreal lineX() const { return m_lineX; }
    qreal lineOpacity() const { return m_lineOpacity; }

private:
    InputRoute* m_route;
    PitchSource* m_pitch;
    UsageRecorder* m_usage;
    bool m_polled = false;
    bool m_isInstrument = false;
    QString m_typeImage = QStringLiteral("input-type-input.png");
    qreal m_lineX = TunerGeometry::kCableHiddenX;
    qreal m_lineOpacity = 0.0;
};
