// SPDX-License-Identifier: GPL-3.0-or-later
// One string of the selected tuning: its picture, its note in segment digits with an optional
// sharp and the octave, a glow while its note is heard, and a blur that trembles with the
// input level. A tap plays the string's reference sound. StringLabelView.qml draws it.
#pragma once

#include "TunerGeometry.h"
#include "WidgetServices.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QELStringLabel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the tuner controller")

    // The widget's frame in its parent (28 x 96; x is 7 left of the given position so that
    // the position is the string picture's left edge).
    Q_PROPERTY(QRectF frame READ frame CONSTANT FINAL)
    // The blur picture's top in the widget (the position's y + 3).
    Q_PROPERTY(qreal blurY READ blurY CONSTANT FINAL)
    Q_PROPERTY(QString noteText READ noteText CONSTANT FINAL)
    Q_PROPERTY(QString stringImage READ stringImage CONSTANT FINAL)
    Q_PROPERTY(bool hasSharp READ hasSharp CONSTANT FINAL)
    Q_PROPERTY(QString octText READ octText CONSTANT FINAL)
    Q_PROPERTY(QString soundFile READ soundFile CONSTANT FINAL)
    Q_PROPERTY(int tag READ tag WRITE setTag NOTIFY tagChanged FINAL)
    Q_PROPERTY(int iString READ iString WRITE setIString NOTIFY iStringChanged FINAL)
    Q_PROPERTY(bool isHighlight READ isHighlight WRITE setIsHighlight NOTIFY isHighlightChanged FINAL)
    // Target alpha of the glowing letter and sharp; the view fades to it over kGlowFadeMs.
    Q_PROPERTY(qreal glowAlpha READ glowAlpha NOTIFY glowAlphaChanged FINAL)
    // Alpha of the blur picture; the view animates to it over blurFadeMs (0: at once). A new
    // duration is announced before the alpha it applies to.
    Q_PROPERTY(qreal blurAlpha READ blurAlpha NOTIFY blurAlphaChanged FINAL)
    Q_PROPERTY(int blurFadeMs READ blurFadeMs NOTIFY blurFadeMsChanged FINAL)
    Q_PROPERTY(qreal contentScaleFactor READ contentScaleFactor WRITE setContentScaleFactor
                   NOTIFY contentScaleFactorChanged FINAL)
    // False once the controller has taken the widget off the screen.
    Q_PROPERTY(bool inSuperview READ inSuperview NOTIFY inSuperviewChanged FINAL)

public:
    static constexpr int kWidth = TunerGeometry::kStringWidth;
    static constexpr int kHeight = TunerGeometry::kStringHeight;
    static constexpr int kGlowFadeMs = TunerGeometry::kGlowFadeMs;  // glow on and off
    static constexpr int kBlurFadeMs = TunerGeometry::kFadeMs;      // blur out when the hold ends
    static constexpr int kHoldTickMs = 100;      // hold timer period
    static constexpr int kHoldTicks = 5;         // ticks the glow holds after a feed
    static constexpr float kBlurGain = 8.0f;     // blur alpha per unit of input level
    static constexpr float kSoundVolume = 0.5f;

    // position: the string picture's top-left in the parent; note: the letter shown;
    // stringImage: the picture number ("string_%02d.png"); octave, noteNumber (1..12, C..B):
    // the sound "%d.mp3" of octave * 100 + noteNumber and the default tag.
    // services: null takes WidgetServices::shared().
    QELStringLabel(QPointF position, const QString& note, int stringImage, bool hasSharp,
                   int octave, int noteNumber, QObject* parent = nullptr,
                   const WidgetServices* services = nullptr);
    ~QELStringLabel() override;

    QRectF frame() const { return m_frame; }
    qreal blurY() const { return m_blurY; }
    QString noteText() const { return m_noteText; }
    QString stringImage() const { return m_stringImage; }
    bool hasSharp() const { return m_hasSharp; }
    QString octText() const { return m_octText; }
    QString soundFile() const { return m_soundFile; }
    int octave() const { return m_octave; }
    int noteNumber() const { return m_noteNumber; }

    int tag() const { return m_tag; }
    void setTag(int tag);
    int iString() const { return m_iString; }
    void setIString(int iString);
    bool isHighlight() const { return m_isHighlight; }
    void setIsHighlight(bool isHighlight);
    qreal glowAlpha() const { return m_glowAlpha; }
    qreal blurAlpha() const { return m_blurAlpha; }
    int blurFadeMs() const { return m_blurFadeMs; }
    qreal contentScaleFactor() const { return m_contentScaleFactor; }
    void setContentScaleFactor(qreal factor);
    bool inSuperview() const { return m_inSuperview; }

    int counter() const { return m_counter; }
    bool isHoldTimerActive() const { return m_feedTimer != nullptr; }
    // Playbacks started by this widget and not yet finished.
    int playingCount() const { return int(m_playing.size()); }

    // The sound's resource name for a note: "%d.mp3" of octave * 100 + noteNumber, with a
    // leading "0" in octave 0 (E2 -> "205.mp3", C#0 -> "02.mp3").
    static QString soundFileName(int octave, int noteNumber);

    // Content scale 2 on the widget and its parts.
    void loadForIPad() { setContentScaleFactor(2.0); }
    void loadForIPadHD() { setContentScaleFactor(4.0); }

    // Takes the widget off the screen. It is deleted at once, or when its last sound has
    // played to its end, so a tuning change never cuts a reference sound short.
    void removeFromSuperview();

    // Plays the reference sound (volume 0.5) and flashes for 1 s. Also the view's tap and
    // swipe action.
    Q_INVOKABLE virtual void tapped();
    Q_INVOKABLE void flash() { flash(1.0); }
    // Glow on, and off again `seconds` after this flash began: every flash ends its own hold,
    // so a second tap within the first one's second does not lengthen the glow.
    void flash(double seconds);
    // Lights the glow and holds it for kHoldTicks ticks after the last call.
    Q_INVOKABLE void feedLight();

    // Steps of the hold and the flash, public so tests can drive them without waiting.
    void feedTimerProc();
    void flashcallback();
    void updateStringBlur();
    void audioPlayerDidFinishPlaying(int playbackId, bool successfully);

signals:
    void tagChanged();
    void iStringChanged();
    void isHighlightChanged();
    void glowAlphaChanged();
    void blurAlphaChanged();
    void blurFadeMsChanged();
    void contentScaleFactorChanged();
    void inSuperviewChanged();

private:
    void setGlowAlpha(qreal alpha);
    void setBlurAlpha(qreal alpha, int fadeMs);
    void deleteWhenDone();

    WidgetServices m_services;
    QRectF m_frame;
    qreal m_blurY = 3.0;
    QString m_noteText;
    QString m_stringImage;
    bool m_hasSharp = false;
    QString m_octText;
    int m_octave = 0;
    int m_noteNumber = 0;

    int m_counter = 0;
    QTimer* m_feedTimer = nullptr;
    QString m_soundFile;
    bool m_isHighlight = false;
    int m_iString = 0;
    int m_tag = 0;
    qreal m_glowAlpha = 0.0;
    qreal m_blurAlpha = 0.0;
    int m_blurFadeMs = 0;
    qreal m_contentScaleFactor = 1.0;
    bool m_inSuperview = true;
    QSet<int> m_playing;
};
