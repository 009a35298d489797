// SPDX-License-Identifier: GPL-3.0-or-later
// Where the application's run-time assets are (reference sounds, packages, pictures read from
// files): installed next to the binary as <bindir>/../share/tavrin-tuner, overridable with
// $TAVRIN_ASSETS_DIR, and the source tree's assets folder for a binary still in its build
// folder.
#pragma once

#include <QString>
#include <QStringList>

class Assets {
public:
    // The folders looked in, in order: $TAVRIN_ASSETS_DIR, <executable dir>/../share/tavrin-tuner,
    // <executable dir>/assets, the source tree's assets folder. The executable's folders need
    // an application object; without one they are left out.
    static QStringList searchPath();
    // The first folder of searchPath() that exists; empty when none does.
    static QString directory();
    // The file at `relative` ("sounds/210.mp3") in the first folder that holds it; empty when
    // none does, or when `relative` would leave the folder (an absolute path, "..").
    static QString find(const QString& relative);
};
