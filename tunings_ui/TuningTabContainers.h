// SPDX-License-Identifier: GPL-3.0-or-later
// The three tabs' navigation containers, each with its root list and its title.
#pragma once

#include "TuningNavigationController.h"

// Tab 0 "Favorite": the favourites list; the picker pushed above it shows "Back".
class QELFavoriteNavigationController : public TuningNavigationController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the tab container")
public:
    explicit QELFavoriteNavigationController(const TuningScreenServices& services, QObject* parent = nullptr);
};

// Tab 1 "Customize": the custom list; the chooser and the editor pushed above it show "Cancel".
class QELCustomNavigationController : public TuningNavigationController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the tab container")
public:
    explicit QELCustomNavigationController(const TuningScreenServices& services, QObject* parent = nullptr);
};

// Tab 2 "Preset": the preset list.
class QELTuningModeNavigationController : public TuningNavigationController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the tab container")
public:
    explicit QELTuningModeNavigationController(const TuningScreenServices& services, QObject* parent = nullptr);
};
