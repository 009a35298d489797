// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressOverlay.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace {
qint64 monotonicMs()
{
    // Started on first use and never reset, so readings count from then; only differences between
    // two readings are ever used.
    static QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    return clock.elapsed();
}
}

ProgressOverlay::ProgressOverlay(QObject* parent) : ProgressOverlay(&monotonicMs, parent) {}

ProgressOverlay::ProgressOverlay(Clock clock, QObject* parent) : QObject(parent), m_clock(std::move(clock))
{
    // Single-shot: checkEnd() re-arms it with whatever time is left.
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the minimum time is a promise.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ProgressOverlay::checkEnd);
}

void ProgressOverlay::setImageName(const QString& name)
{
    if (m_imageName == name)
        return;
    m_imageName = name;
    emit imageNameChanged();
}

void ProgressOverlay::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}

void ProgressOverlay::setAnimation(Animation animation)
{
    if (m_animation == animation)
        return;
    m_animation = animation;
    emit animationChanged();
}

void ProgressOverlay::setMinShowTime(double seconds)
{
    // Negative, NaN and infinite values all become 0, so the end computed in showWhileWaiting()
    // stays finite: -1 and NaN both store 0.
    seconds = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    if (m_minShowTime == seconds)
        return;
    m_minShowTime = seconds;
    emit minShowTimeChanged();
}

void ProgressOverlay::showWhileWaiting(int waitMs)
{
    if (m_shown)
        return;
    // Rounds up so the promised minimum is never cut: 0.0005 s gives 1 ms. The end is the later of
    // both waits: minShowTime 0.8 s with waitMs 300 ends 800 ms from now, with waitMs 1200 it ends
    // 1200 ms from now, and a negative waitMs counts as 0.
    const qint64 minMs = qint64(std::ceil(m_minShowTime * 1000.0));
    m_endAt = m_clock() + std::max<qint64>(minMs, std::max(0, waitMs));
    m_shown = true;
    emit shownChanged();
    m_timer.start(int(remainingMs()));
}

qint64 ProgressOverlay::remainingMs() const
{
    return m_shown ? std::max<qint64>(0, m_endAt - m_clock()) : 0;
}

void ProgressOverlay::checkEnd()
{
    if (!m_shown)
        return;
    const qint64 rest = remainingMs();
    // The clock may still show time left when the timer fires (a test clock, or an early wake), so
    // wait for the rest instead of hiding early.
    if (rest > 0) {
        m_timer.start(int(rest));
        return;
    }
    m_timer.stop();
    m_shown = false;
    emit shownChanged();
    emit hidden();
}
