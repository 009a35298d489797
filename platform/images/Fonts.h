// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's named fonts ("DS-Digital" for segment digits, "Arial" for small text) mapped
// onto the families installed here.
#pragma once

#include <QFont>
#include <QString>

namespace Fonts {

// The installed family that stands for `name`: "DS-Digital" -> "DSEG7 Classic",
// "Arial" -> "Liberation Sans", falling back to close relatives and finally to the system's
// fixed-width (for segment digits) or general font. Other names are returned unchanged.
QString family(const QString& name);

// A font of that name at `pointSize`.
QFont font(const QString& name, qreal pointSize);

// Whether `name` resolves to its preferred family rather than a fallback.
bool hasPreferred(const QString& name);

}  // namespace Fonts
