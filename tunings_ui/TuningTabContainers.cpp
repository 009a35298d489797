// SPDX-License-Identifier: GPL-3.0-or-later
#include "TuningTabContainers.h"

#include "QELCustomViewController.h"
#include "QELFavoriteViewController.h"
#include "QELTuningModeViewController.h"

// Each container builds its root list over the same services and passes the page URL the list is
// shown with. The string given to the base is the title pushed screens show on their back button.
QELFavoriteNavigationController::QELFavoriteNavigationController(const TuningScreenServices& services,
                                                                 QObject* parent)
    : TuningNavigationController(QStringLiteral("Favorite"), QStringLiteral("Back"), parent)
{
    setRoot(new QELFavoriteViewController(services), QELFavoriteViewController::pageUrl());
}

QELCustomNavigationController::QELCustomNavigationController(const TuningScreenServices& services,
                                                             QObject* parent)
    : TuningNavigationController(QStringLiteral("Customize"), QStringLiteral("Cancel"), parent)
{
    // Editor and chooser screens pushed on this tab leave through "Cancel".
    setRoot(new QELCustomViewController(services), QELCustomViewController::pageUrl());
}

QELTuningModeNavigationController::QELTuningModeNavigationController(const TuningScreenServices& services,
                                                                     QObject* parent)
    : TuningNavigationController(QStringLiteral("Preset"), QStringLiteral("Cancel"), parent)
{
    // The preset list is this tab's only root.
    setRoot(new QELTuningModeViewController(services), QELTuningModeViewController::pageUrl());
}
