// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

// One screen font name, the installed families tried for it, and the system font role used when
// none of them is installed.
struct Mapping {
    const char* name;
    QStringList candidates;  // best first
    QFontDatabase::SystemFont last;
};

const Mapping* mappingFor(const QString& name)
{
    static const Mapping kMappings[] = {
        {"DS-Digital",
         {QStringLiteral("DSEG7 Classic"), QStringLiteral("DSEG7 Modern"),
          QStringLiteral("DSEG7 Classic Mini")},
         QFontDatabase::FixedFont},
        {"Arial",
         {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
          QStringLiteral("DejaVu Sans")},
         QFontDatabase::GeneralFont},
    };
    for (const Mapping& m : kMappings) {
        // Matching is case-insensitive, so "ds-digital" finds the DS-Digital entry; unknown names
        // give null.
        if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
            return &m;
    }
    return nullptr;
}

}  // namespace

namespace Fonts {

QString family(const QString& name)
{
    const Mapping* m = mappingFor(name);
    if (!m)
        return name;
    for (const QString& candidate : m->candidates) {
        if (QFontDatabase::hasFamily(candidate))
            return candidate;
    }
    // When no candidate is installed, the family of the system's fixed or general font is used.
    return QFontDatabase::systemFont(m->last).family();
}

QFont font(const QString& name, qreal pointSize)
{
    QFont f(family(name));
    // A size of zero or less keeps QFont's default size.
    if (pointSize > 0)
        f.setPointSizeF(pointSize);
    return f;
}

bool hasPreferred(const QString& name)
{
    const Mapping* m = mappingFor(name);
    // True only when the first candidate is installed; an unmapped name gives false.
    return m && family(name) == m->candidates.front();
}

}  // namespace Fonts
