// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELStringLabel.h"

#include <QtGlobal>

QELStringLabel::QELStringLabel(QPointF position, const QString& note, int stringImage,
                               bool hasSharp, int octave, int noteNumber, QObject* parent,
                               const WidgetServices* services)
    : QObject(parent),
      m_services(services ? *services : WidgetServices::shared()),
      m_frame(position.x() - TunerGeometry::kStringPictureInset, position.y(), kWidth, kHeight),
      m_blurY(position.y() + 3),
      m_noteText(note),
      m_stringImage(QString::asprintf("string_%.02d.png", stringImage)),
      m_hasSharp(hasSharp),
      m_octText(QString::number(octave)),
      m_octave(octave),
      m_noteNumber(noteNumber),
      m_soundFile(soundFileName(octave, noteNumber)),
      m_tag(octave * 100 + noteNumber)
{
}

QELStringLabel::~QELStringLabel() = default;

QString QELStringLabel::soundFileName(int octave, int noteNumber)
{
    const QString name = QStringLiteral("%1.mp3").arg(octave * 100 + noteNumber);
    // Octave 2, note 5 gives "205.mp3". Octave 0, note 7 gives "7.mp3", which the prefix turns
    // into "07.mp3".
    return octave == 0 ? QLatin1Char('0') + name : name;
}

void QELStringLabel::setTag(int tag)
{
    if (m_tag == tag)
        return;
    m_tag = tag;
    emit tagChanged();
}

void QELStringLabel::setIString(int iString)
{
    if (m_iString == iString)
        return;
    m_iString = iString;
    emit iStringChanged();
}

void QELStringLabel::setIsHighlight(bool isHighlight)
{
    // The glow is set before the early return, as in the glowing label, so an unchanged state
    // still cancels a flash's glow.
    setGlowAlpha(isHighlight ? 1.0 : 0.0);
    if (m_isHighlight == isHighlight)
        return;
    m_isHighlight = isHighlight;
    emit isHighlightChanged();
}

void QELStringLabel::setContentScaleFactor(qreal factor)
{
    if (qFuzzyCompare(m_contentScaleFactor, factor))
        return;
    m_contentScaleFactor = factor;
    emit contentScaleFactorChanged();
}

void QELStringLabel::setGlowAlpha(qreal alpha)
{
    if (qFuzzyCompare(m_glowAlpha, alpha))
        return;
    m_glowAlpha = alpha;
    emit glowAlphaChanged();
}

void QELStringLabel::setBlurAlpha(qreal alpha, int fadeMs)
{
    // The fade duration is updated and signalled before the alpha, so a listener reacting to
    // blurAlphaChanged already sees the new duration.
    if (m_blurFadeMs != fadeMs) {
        m_blurFadeMs = fadeMs;
        emit blurFadeMsChanged();
    }
    if (qFuzzyCompare(m_blurAlpha, alpha))
        return;
    m_blurAlpha = alpha;
    emit blurAlphaChanged();
}

void QELStringLabel::removeFromSuperview()
{
    // A second call does nothing, so the label is never deleted twice.
    if (!m_inSuperview)
        return;
    m_inSuperview = false;
    emit inSuperviewChanged();
    // Deletion waits while any of this label's sounds still play.
    deleteWhenDone();
}

void QELStringLabel::deleteWhenDone()
{
    // This is reached both from removal and from each playback end. The object is deleted only
    // once it is detached and nothing remains in m_playing.
    if (!m_inSuperview && m_playing.isEmpty())
        deleteLater();
}

void QELStringLabel::tapped()
{
    // With no player, or an empty sound path, the label only flashes. The file name is lowercased
    // before the path lookup.
    const QString path = m_services.player ? m_services.soundPath(m_soundFile.toLower()) : QString();
    if (!path.isEmpty()) {
        StringSoundPlayer* player = m_services.player;
        // Connected before play(): the player reports the end through the event loop, and a
        // widget deleted meanwhile drops the connection with it.
        connect(player, &StringSoundPlayer::finished, this,
                &QELStringLabel::audioPlayerDidFinishPlaying, Qt::UniqueConnection);
        const int id = player->play(path, kSoundVolume);
        // Only positive ids are tracked. Any other return leaves nothing for deletion to wait on.
        if (id > 0)
            m_playing.insert(id);
    }
    flash();
}

void QELStringLabel::audioPlayerDidFinishPlaying(int playbackId, bool successfully)
{
    Q_UNUSED(successfully);
    // The player is shared, so finished reports for ids this label did not start are ignored.
    if (!m_playing.remove(playbackId))
        return;
    deleteWhenDone();
}

void QELStringLabel::flash(double seconds)
{
    setGlowAlpha(1.0);
    // The delay is rounded to milliseconds and negative values are clamped to 0. Each flash
    // schedules its own switch-off.
    m_services.runLater(qMax(0, qRound(seconds * 1000.0)), this, [this] { flashcallback(); });
}

void QELStringLabel::flashcallback()
{
    setGlowAlpha(0.0);
}

void QELStringLabel::feedLight()
{
    // Every feed restarts the 30-tick hold; repeated feeds keep the label lit.
    m_counter = kHoldTicks;
    setIsHighlight(true);
    if (!m_feedTimer) {
        // Precise: fed from the screen's 100 ms tick, it then runs in step with it and its
        // changes are drawn in the tick's frame instead of one of their own.
        m_feedTimer = new QTimer(this);
        m_feedTimer->setTimerType(Qt::PreciseTimer);
        connect(m_feedTimer, &QTimer::timeout, this, &QELStringLabel::feedTimerProc);
        m_feedTimer->start(kHoldTickMs);
    }
    // The blur takes the current level right away rather than at the next tick.
    updateStringBlur();
}

void QELStringLabel::feedTimerProc()
{
    // The decrement comes first. The blur follows the level on every tick, including the last,
    // where the 0-alpha fade below then replaces it.
    --m_counter;
    updateStringBlur();
    if (m_counter > 0)
        return;
    if (m_feedTimer) {
        m_feedTimer->stop();
        m_feedTimer->deleteLater();
        m_feedTimer = nullptr;
    }
    setIsHighlight(false);
    setBlurAlpha(0.0, kBlurFadeMs);
}

void QELStringLabel::updateStringBlur()
{
    const float level = m_services.levelSource().averagePower();
    // The blur alpha is kBlurGain times the level, clamped to 0..1, with fade 0 so it follows the
    // level at once.
    setBlurAlpha(qBound(0.0, qreal(kBlurGain * level), 1.0), 0);
}
