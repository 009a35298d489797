// SPDX-License-Identifier: GPL-3.0-or-later
// The transparent touch area over the strings: a tap on a string, or a finger dragged across
// the strings like a strum, asks its delegate to play that string. StrInteractArea.qml feeds
// it the raw touch positions; every decision is made here.
#pragma once

#include "TunerGeometry.h"

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

#include <array>

// Receives the play requests (the tuner controller).
class QELStrInteractDelegate {
public:
    virtual ~QELStrInteractDelegate() = default;
    virtual void playSound(int stringIndex) = 0;
};

class QELStrInteractView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the tuner controller")
    Q_PROPERTY(int length READ length NOTIFY lengthChanged FINAL)

public:
    static constexpr int kMaxStrings = 10;
    static constexpr int kZoneWidth = TunerGeometry::kZoneWidth;

    explicit QELStrInteractView(QObject* parent = nullptr);

    // Touch zones for n strings (4 to 8; other counts keep the zones they had, and at most
    // kMaxStrings are used).
    Q_INVOKABLE void changeStrings(int n);

    // Positions in this view's coordinates. Down: every string whose zone holds x (edges
    // excluded) plays. Moved: the first string whose edge the finger crossed since the last
    // move plays (its left edge going right, its right edge going left); the first move
    // after a touch-down only records the point. Ended: forgets the point. A cancelled touch
    // (the system took it away) ends the same way, so the next drag never starts from a
    // stale point and plays a string the finger did not cross.
    Q_INVOKABLE void touchesBegan(QPointF position);
    Q_INVOKABLE void touchesMoved(QPointF position);
    Q_INVOKABLE void touchesEnded();
    Q_INVOKABLE void touchesCancelled() { touchesEnded(); }

    QELStrInteractDelegate* delegate() const { return m_delegate; }
    void setDelegate(QELStrInteractDelegate* delegate) { m_delegate = delegate; }

    int length() const { return m_length; }
    int leftX(int i) const { return m_leftX[i]; }
    int rightX(int i) const { return m_rightX[i]; }
    QPointF lastLocation() const { return m_lastLocation; }

signals:
    void lengthChanged();

private:
    std::array<int, kMaxStrings> m_leftX{};
    std::array<int, kMaxStrings> m_rightX{};
    int m_length = 0;
    QPointF m_lastLocation;  // (0, 0): no previous move point
    QELStrInteractDelegate* m_delegate = nullptr;
};
