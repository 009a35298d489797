// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner screen's fixed geometry and durations, defined once: C++ uses the constants, QML
// reads the same values from the TunerGeometry singleton. Points in the 320 x 480 tuner view.
#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <algorithm>

class TunerGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(int viewWidth READ viewWidth CONSTANT FINAL)
    Q_PROPERTY(int viewHeight READ viewHeight CONSTANT FINAL)
    Q_PROPERTY(qreal needleCenterX READ needleCenterX CONSTANT FINAL)
    Q_PROPERTY(qreal needleLeftX READ needleLeftX CONSTANT FINAL)
    Q_PROPERTY(qreal needleRightX READ needleRightX CONSTANT FINAL)
    Q_PROPERTY(qreal cableShownX READ cableShownX CONSTANT FINAL)
    Q_PROPERTY(qreal cableHiddenX READ cableHiddenX CONSTANT FINAL)
    Q_PROPERTY(int stringWidth READ stringWidth CONSTANT FINAL)
    Q_PROPERTY(int stringHeight READ stringHeight CONSTANT FINAL)
    Q_PROPERTY(int stringRowX READ stringRowX CONSTANT FINAL)
    Q_PROPERTY(int stringRowY READ stringRowY CONSTANT FINAL)
    Q_PROPERTY(int stringRowWidth READ stringRowWidth CONSTANT FINAL)
    Q_PROPERTY(int touchAreaOffset READ touchAreaOffset CONSTANT FINAL)
    Q_PROPERTY(int touchAreaWidth READ touchAreaWidth CONSTANT FINAL)
    Q_PROPERTY(int glowFadeMs READ glowFadeMs CONSTANT FINAL)
    Q_PROPERTY(int fadeMs READ fadeMs CONSTANT FINAL)
    Q_PROPERTY(int ledCount READ ledCount CONSTANT FINAL)
    Q_PROPERTY(QRectF inputStatusFrame READ inputStatusFrame CONSTANT FINAL)
    Q_PROPERTY(int inputStatusPixelSize READ inputStatusPixelSize CONSTANT FINAL)
    Q_PROPERTY(QRectF referenceFrame READ referenceFrame CONSTANT FINAL)
    Q_PROPERTY(int referencePixelSize READ referencePixelSize CONSTANT FINAL)

public:
    // The tuner view, in every form (the tall phone and the tablet place and scale it).
    static constexpr int kViewWidth = 320;
    static constexpr int kViewHeight = 480;

    // The needle's centre: 161 in tune, 43 at -25 cents, 278 at +25 cents.
    static constexpr qreal kNeedleCenterX = 161.0;
    static constexpr qreal kNeedleLeftX = 43.0;
    static constexpr qreal kNeedleRightX = 278.0;

    // The input cable picture slides in from the right: x 149 shown, 180 hidden.
    static constexpr qreal kCableShownX = 149.0;
    static constexpr qreal kCableHiddenX = 180.0;

    // A string widget: 28 x 96, its string picture 7 points in from the widget's left edge.
    static constexpr int kStringWidth = 28;
    static constexpr int kStringHeight = 96;
    static constexpr int kStringPictureInset = 7;
    static constexpr int kMinStrings = 4;
    static constexpr int kMaxStrings = 8;

    // The string row in the view, and the touch area over it: the touch area lies 36 points
    // left of the row, so that its zones (28 wide) cover the widgets' frames exactly.
    static constexpr int kStringRowX = 30;
    static constexpr int kStringRowY = 300;
    static constexpr int kStringRowWidth = 260;
    static constexpr int kTouchAreaOffset = 36;
    static constexpr int kTouchAreaWidth = 300;
    static constexpr int kZoneWidth = kStringWidth;

    // Glows fade in and out over 0.4 s; other view animations take 0.2 s.
    static constexpr int kGlowFadeMs = 400;
    static constexpr int kFadeMs = 200;

    // The input meter's LEDs: nine, 20 x 80, at x = 10 + 15.6 (tag - 1), y -6.
    static constexpr int kLedCount = 9;
    static constexpr qreal kLedFirstX = 10.0;
    static constexpr qreal kLedStep = 15.6;
    static constexpr qreal kLedY = -6.0;
    static constexpr qreal kLedWidth = 20.0;
    static constexpr qreal kLedHeight = 80.0;

    // The input status: small text in the empty panel left of the note picture (x 96), so it
    // never covers the note, its octave or the needle.
    static constexpr QRectF kInputStatusFrame{14.0, 56.0, 78.0, 108.0};
    static constexpr int kInputStatusPixelSize = 13;
    // The reference pitch ("A4 = 442 Hz"), shown only when it is not 440: small unlit text in
    // the note panel's lower right corner, right of the octave and above the band.
    static constexpr QRectF kReferenceFrame{236.0, 150.0, 70.0, 16.0};
    static constexpr int kReferencePixelSize = 11;

    // Left edge of string i's picture in a row of n strings, in the row's coordinates. Rows of
    // fewer than four strings use the four-string spacing and rows of more than eight the
    // eight-string spacing, so any count still lands inside the string area.
    static constexpr int stringX(int n, int i)
    {
        const Spacing s = spacingFor(n);
        return s.first + s.step * i;
    }
    // The string widget's frame left edge (the picture's left edge less the inset).
    static constexpr int stringFrameX(int n, int i) { return stringX(n, i) - kStringPictureInset; }
    // Left edge of string i's touch zone, in the touch area's coordinates.
    static constexpr int zoneLeftX(int n, int i) { return stringFrameX(n, i) + kTouchAreaOffset; }
    static constexpr qreal ledX(int tag) { return kLedFirstX + kLedStep * (tag - 1); }
    static constexpr QRectF ledRect(int tag) { return QRectF(ledX(tag), kLedY, kLedWidth, kLedHeight); }

    explicit TunerGeometry(QObject* parent = nullptr) : QObject(parent) {}

    int viewWidth() const { return kViewWidth; }
    int viewHeight() const { return kViewHeight; }
    qreal needleCenterX() const { return kNeedleCenterX; }
    qreal needleLeftX() const { return kNeedleLeftX; }
    qreal needleRightX() const { return kNeedleRightX; }
    qreal cableShownX() const { return kCableShownX; }
    qreal cableHiddenX() const { return kCableHiddenX; }
    int stringWidth() const { return kStringWidth; }
    int stringHeight() const { return kStringHeight; }
    int stringRowX() const { return kStringRowX; }
    int stringRowY() const { return kStringRowY; }
    int stringRowWidth() const { return kStringRowWidth; }
    int touchAreaOffset() const { return kTouchAreaOffset; }
    int touchAreaWidth() const { return kTouchAreaWidth; }
    int glowFadeMs() const { return kGlowFadeMs; }
    int fadeMs() const { return kFadeMs; }
    int ledCount() const { return kLedCount; }
    QRectF inputStatusFrame() const { return kInputStatusFrame; }
    int inputStatusPixelSize() const { return kInputStatusPixelSize; }
    QRectF referenceFrame() const { return kReferenceFrame; }
    int referencePixelSize() const { return kReferencePixelSize; }

    Q_INVOKABLE static int stringPictureX(int n, int i) { return stringX(n, i); }
    Q_INVOKABLE static int zoneX(int n, int i) { return zoneLeftX(n, i); }
    Q_INVOKABLE static QRectF ledFrame(int tag) { return ledRect(tag); }

    // The picture around the tuner view for a device form ("phone", "tall", "tablet"): the
    // tall phone and the tablet show the panel texture around the view; the phone form, where
    // the view is the whole window, and an unknown form show none ("").
    Q_INVOKABLE static QString containerBackground(const QString& form)
    {
        if (form == QLatin1String("tall"))
            return QStringLiteral("bg-tall.jpg");
        if (form == QLatin1String("tablet"))
            return QStringLiteral("bg-tablet.jpg");
        return QString();
    }

private:
    struct Spacing {
        int first;
        int step;
    };
    static constexpr Spacing spacingFor(int n)
    {
        switch (std::clamp(n, kMinStrings, kMaxStrings)) {
        case 4: return {45, 50};
        case 5: return {40, 40};
        case 6: return {35, 34};
        case 7: return {32, 30};
        default: return {27, 27};
        }
    }
};

// The touch zones must cover the widgets: left edges 74, 69, 64, 61, 56 for 4..8 strings.
static_assert(TunerGeometry::zoneLeftX(4, 0) == 74 && TunerGeometry::zoneLeftX(5, 0) == 69
              && TunerGeometry::zoneLeftX(6, 0) == 64 && TunerGeometry::zoneLeftX(7, 0) == 61
              && TunerGeometry::zoneLeftX(8, 0) == 56);
static_assert(TunerGeometry::kTouchAreaWidth
              >= TunerGeometry::zoneLeftX(4, 3) + TunerGeometry::kZoneWidth);
