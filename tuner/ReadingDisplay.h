// SPDX-License-Identifier: GPL-3.0-or-later
// The note display of the tuner screen: a classified reading turned into the note, sharp and
// band pictures, the octave text, and the needle's place and visibility.
#pragma once

#include "QELSSPack.h"
#include "TunerGeometry.h"

#include <QString>

#include <functional>

class ReadingDisplay {
public:
    // Shows a reading; true when anything shown changed, false when the reading shows as the
    // previous one did or has no note in range (the display then stays as it was).
    // imageExists says whether a note picture exists (else "note_none_r.png" is shown).
    bool show(const TuningResult& r, const std::function<bool(const QString&)>& imageExists);

    // Picture names of the note display ("note_a_g.png", "note_sharp_r.png").
    static QString noteImageName(int note, int absBand);
    static QString sharpImageName(int note, int absBand);

    QString noteImage;
    QString sharpImage = QStringLiteral("note_sharp_d.png");
    QString diffImage = QStringLiteral("diff_04.png");
    qreal diffOpacity = 0.0;
    QString octaveText;
    qreal needleOpacity = 0.0;
    qreal highlightOpacity = 0.0;
    qreal needleCenterX = TunerGeometry::kNeedleCenterX;

private:
    bool sameAs(const ReadingDisplay& other) const;
};
