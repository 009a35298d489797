// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's named fonts ("DS-Digital" for segment digits, "Arial" for small text) mapped
// onto the families installed here.
#pragma once

#include <QFont>
#include <QObject>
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

// The two families for QML, e.g. as a context property "Fonts":
//   engine.rootContext()->setContextProperty("Fonts", new FontFamilies(&engine));
//   Text { font.family: Fonts.dsDigital }
class FontFamilies : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString dsDigital READ dsDigital CONSTANT FINAL)
    Q_PROPERTY(QString arial READ arial CONSTANT FINAL)

public:
    using QObject::QObject;
    QString dsDigital() const { return Fonts::family(QStringLiteral("DS-Digital")); }
    QString arial() const { return Fonts::family(QStringLiteral("Arial")); }
};
