// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputSwitch.h"

InputSwitch::InputSwitch(InputRoute* route, PitchSource* pitch, UsageRecorder* usage)
    : m_route(route), m_pitch(pitch), m_usage(usage)
{
}

bool InputSwitch::poll()
{
    // Without a route the input counts as an instrument, as an unnamed route always did.
    const bool isInstrument = m_route ? m_route->isInstrument() : true;
    const bool check = m_polled;
    m_polled = true;
    return set(isInstrument, check);
}

bool InputSwitch::set(bool isInstrument, bool check)
{
    if (check && isInstrument == m_isInstrument)
        return false;
    // The cable picture slides in from the right while the instrument input is in use.
    if (isInstrument) {
        if (m_usage)
            m_usage->event(QStringLiteral("Input_Plugin"));
        m_typeImage = QStringLiteral("input-type-mic.png");
        m_lineX = TunerGeometry::kCableShownX;
        m_lineOpacity = 1.0;
        if (m_pitch)
            m_pitch->setThread(kInstrumentThreshold);
    } else {
        if (m_usage)
            m_usage->event(QStringLiteral("Input_Mic"));
        m_lineX = TunerGeometry::kCableHiddenX;
        m_lineOpacity = 0.0;
        if (m_pitch)
            m_pitch->setThread(kMicThreshold);
        m_typeImage = QStringLiteral("input-type-input.png");
    }
    m_isInstrument = isInstrument;
    return true;
}
