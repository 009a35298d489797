// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELStringSettingLabel.h"

#include "NotificationCenter.h"

#include <QtGlobal>

namespace {
// The editor's widgets have no sound: a player-less service set keeps them silent even if
// something calls the base class's playback path.
const WidgetServices& silentServices()
{
    static const WidgetServices services;
    return services;
}
} // namespace

QELStringSettingLabel::QELStringSettingLabel(QPointF position, const QString& note,
                                             int stringImage, bool hasSharp, int octave,
                                             int noteNumber, QObject* parent,
                                             NotificationCenter* center)
    : QELStringLabel(position, note, stringImage, hasSharp, octave, noteNumber, parent,
                     &silentServices()),
      m_center(center ? center : NotificationCenter::defaultCenter())
{
}

void QELStringSettingLabel::tapped()
{
    select();
    m_center->post(QStringLiteral("selectLabel"), {{QStringLiteral("tag"), tag()}});
}

void QELStringSettingLabel::select() { setSelectedAlpha(1.0); }
void QELStringSettingLabel::deSelect() { setSelectedAlpha(0.0); }

void QELStringSettingLabel::setSelectedAlpha(qreal alpha)
{
    // The glowing letter and sharp follow the base class's glowAlpha.
    setIsHighlight(alpha > 0.5);
    if (qFuzzyCompare(m_overlayAlpha, alpha))
        return;
    m_overlayAlpha = alpha;
    emit overlayAlphaChanged();
}
