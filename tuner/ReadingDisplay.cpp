// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadingDisplay.h"

#include <cstdlib>

namespace {

// Indexed by note number; index 0 stands for "no note".
constexpr char kLetters[] = " ccddeffggaab";
constexpr char kSharpMarks[] = " d_d_dd_d_d_d";
// Indexed by the band's distance from in tune: green, yellow, red, red.
constexpr char kColours[] = "gyrr";

// The needle picture's left edge is this far left of the needle's centre.
constexpr float kNeedleHalfWidth = 8.0f;

} // namespace

QString ReadingDisplay::noteImageName(int note, int absBand)
{
    return QStringLiteral("note_%1_%2.png").arg(QChar(kLetters[note])).arg(QChar(kColours[absBand]));
}

QString ReadingDisplay::sharpImageName(int note, int absBand)
{
    if (kSharpMarks[note] == '_')
        return QStringLiteral("note_sharp_%1.png").arg(QChar(kColours[absBand]));
    return QStringLiteral("note_sharp_d.png");
}

bool ReadingDisplay::sameAs(const ReadingDisplay& o) const
{
    return noteImage == o.noteImage && sharpImage == o.sharpImage && diffImage == o.diffImage
        && diffOpacity == o.diffOpacity && octaveText == o.octaveText && needleOpacity == o.needleOpacity
        && highlightOpacity == o.highlightOpacity && needleCenterX == o.needleCenterX;
}

bool ReadingDisplay::show(const TuningResult& r, const std::function<bool(const QString&)>& imageExists)
{
    if (r.note > 12 || std::abs(r.band) > 3 || r.note < 0)
        return false;
    const ReadingDisplay before = *this;
    const int absBand = std::abs(r.band);
    sharpImage = sharpImageName(r.note, absBand);
    noteImage = noteImageName(r.note, absBand);
    if (imageExists && !imageExists(noteImage))
        noteImage = QStringLiteral("note_none_r.png");
    diffImage = QString::asprintf("diff_%.2d.png", r.band + 4);
    diffOpacity = 1.0;
    octaveText = QString::number(r.octave);
    needleOpacity = (r.cents >= -25.0f && r.cents <= 25.0f) ? 1.0 : 0.0;
    highlightOpacity = (r.cents >= -5.0f && r.cents <= 5.0f) ? 1.0 : 0.0;
    needleCenterX = static_cast<float>(r.needle) + kNeedleHalfWidth;
    return !sameAs(before);
}
