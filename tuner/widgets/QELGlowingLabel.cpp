// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELGlowingLabel.h"

#include <QtGlobal>

QELGlowingLabel::QELGlowingLabel(QPointF position, const QString& text, QObject* parent,
                                 const WidgetServices* services)
    : QObject(parent),
      m_services(services ? *services : WidgetServices::shared()),
      m_position(position),
      m_text(text)
{
}

void QELGlowingLabel::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}

void QELGlowingLabel::setGlowAlpha(qreal alpha)
{
    if (qFuzzyCompare(m_glowAlpha, alpha))
        return;
    m_glowAlpha = alpha;
    emit glowAlphaChanged();
}

void QELGlowingLabel::setIsHighlight(bool isHighlight)
{
    // The glow alpha is set before the early return, so a call with an unchanged state still
    // overrides a running flash.
    setGlowAlpha(isHighlight ? 1.0 : 0.0);
    if (m_isHighlight == isHighlight)
        return;
    m_isHighlight = isHighlight;
    emit isHighlightChanged();
}

void QELGlowingLabel::flash(double seconds)
{
    setGlowAlpha(1.0);
    // The delay is rounded to whole milliseconds and negative values are clamped to 0, so 1.0 s
    // gives 1000 ms. Each flash schedules its own switch-off.
    m_services.runLater(qMax(0, qRound(seconds * 1000.0)), this, [this] { flashcallback(); });
}

void QELGlowingLabel::flashcallback()
{
    setGlowAlpha(0.0);
}

void QELGlowingLabel::feedLight()
{
    // Each feed restarts the count at kHoldTicks. With 100 ms ticks, the highlight ends about 3 s
    // after the last feed.
    m_counter = kHoldTicks;
    setIsHighlight(true);
    // Only one hold timer exists. A feed while it runs only resets the counter.
    if (!m_feedTimer) {
        // Precise: fed from the screen's 100 ms tick, it then runs in step with it and its
        // changes are drawn in the tick's frame instead of one of their own.
        m_feedTimer = new QTimer(this);
        m_feedTimer->setTimerType(Qt::PreciseTimer);
        connect(m_feedTimer, &QTimer::timeout, this, &QELGlowingLabel::feedTimerProc);
        m_feedTimer->start(kHoldTickMs);
    }
}

void QELGlowingLabel::feedTimerProc()
{
    // The counter is decremented before the test, so starting from 30 the 30th tick ends the hold.
    if (--m_counter > 0)
        return;
    if (m_feedTimer) {
        m_feedTimer->stop();
        // deleteLater is used because this runs inside the timer's own timeout.
        m_feedTimer->deleteLater();
        m_feedTimer = nullptr;
    }
    setIsHighlight(false);
}
