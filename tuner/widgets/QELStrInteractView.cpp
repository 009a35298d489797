// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELStrInteractView.h"

#include <algorithm>

QELStrInteractView::QELStrInteractView(QObject* parent) : QObject(parent) {}

void QELStrInteractView::changeStrings(int n)
{
    // The reported length is always n clamped to 0..kMaxStrings. A count outside TunerGeometry's
    // range changes only the length and leaves the zones as they were.
    const int length = std::clamp(n, 0, kMaxStrings);
    if (n >= TunerGeometry::kMinStrings && n <= TunerGeometry::kMaxStrings) {
        for (int i = 0; i < n; ++i) {
            m_leftX[i] = TunerGeometry::zoneLeftX(n, i);
            // Each zone is kZoneWidth wide, starting from its left edge.
            m_rightX[i] = m_leftX[i] + kZoneWidth;
        }
    }
    if (m_length != length) {
        m_length = length;
        emit lengthChanged();
    }
}

void QELStrInteractView::touchesBegan(QPointF position)
{
    const double x = position.x();
    for (int i = 0; i < m_length; ++i) {
        // The bounds are strict, so a touch exactly on an edge plays nothing. Overlapping zones
        // all play.
        if (m_leftX[i] < x && x < m_rightX[i] && m_delegate)
            m_delegate->playSound(i);
    }
}

void QELStrInteractView::touchesMoved(QPointF position)
{
    const double x = position.x();
    const double x0 = m_lastLocation.x();
    // y 0 marks "no previous move point": the first move after a touch-down only records.
    if (m_lastLocation.y() != 0.0) {
        for (int i = 0; i < m_length; ++i) {
            // A rightward crossing means the previous x was left of the edge and the new x is at
            // or past it. With left edge 100, x0 95 and x 102, it plays.
            const bool crossedRight = x > x0 && x0 < m_leftX[i] && m_leftX[i] <= x;
            const bool crossedLeft = x < x0 && x <= m_rightX[i] && m_rightX[i] < x0;
            if (crossedRight || crossedLeft) {
                if (m_delegate)
                    m_delegate->playSound(i);
                // At most one string plays per move event, even if a fast drag crossed several
                // edges.
                break;
            }
        }
    }
    m_lastLocation = position;
}

void QELStrInteractView::touchesEnded()
{
    // This resets to (0,0), the "no previous point" marker. A real move exactly at y 0 also reads
    // as having none.
    m_lastLocation = QPointF();
}
