// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELMetarView.h"

#include <cmath>
#include <cstdlib>

QELMetarView::QELMetarView(QObject* parent, LevelSource* levels, bool startTimer)
    : QObject(parent), m_levels(levels ? levels : &WidgetServices::shared().levelSource())
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &QELMetarView::followMeter);
    if (startTimer)
        m_timer.start();
}

std::array<qreal, QELMetarView::kLeds> QELMetarView::opacitiesFor(float p)
{
    std::array<qreal, kLeds> out{};
    // Silence (and a level that is no number) leaves every LED dark; a level above full
    // scale lights them all rather than reading as a quiet one.
    if (!(p > 0.0f))
        return out;
    p = std::min(p, 1.0f);
    // Converting to dB: p 0.05 gives −26.02. int truncates this to −26, so n is 26 and b is 10.
    // That lights two LEDs, and the third shows at 0.5.
    const float dB = float(20.0 * std::log10(double(p)));
    const int n = std::abs(int(dB));
    const int b = 36 - n;
    const int lit = b / 4;
    // Below −36 dB, b turns negative. For example, b −2 gives lit 0 and frac −0.5, and the max
    // below turns that into a dark LED.
    const qreal frac = (b - 4 * lit) * 0.25;
    for (int i = 0; i < kLeds; ++i) {
        const qreal v = i < lit ? 1.0 : (i == lit ? frac : 0.0);
        out[i] = std::max<qreal>(v, 0.0);
    }
    return out;
}

QString QELMetarView::ledImage(int tag)
{
    // Tags 1–5 are green, 6–8 yellow, and 9 or above red.
    if (tag <= 5)
        return QStringLiteral("input-led-g.png");
    if (tag <= 8)
        return QStringLiteral("input-led-y.png");
    return QStringLiteral("input-led-r.png");
}

QRectF QELMetarView::ledFrame(int tag)
{
    return TunerGeometry::ledRect(tag);
}

void QELMetarView::followMeter()
{
    const auto next = opacitiesFor(m_levels->averagePower());
    // The array comparison covers every LED, so the signal fires only when some opacity actually
    // changed.
    if (next == m_opacities)
        return;
    m_opacities = next;
    emit ledsChanged();
}

QList<qreal> QELMetarView::ledOpacityList() const
{
    // The array is copied into a QList for the QML property.
    return QList<qreal>(m_opacities.begin(), m_opacities.end());
}

void QELMetarView::setPower(float power)
{
    if (m_power == power)
        return;
    m_power = power;
    emit powerChanged();
}
