// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELTuningController.h"

// The sheet and tuner slots are filled before the containers are built, so the services handed to
// them already point back at this object.
QELTuningController::QELTuningController(const TuningScreenServices& services, QObject* parent)
    : QObject(parent), m_services(services)
{
    m_services.sheet = this;
    m_services.tuner = this;
    m_favorite = new QELFavoriteNavigationController(m_services, this);
    m_custom = new QELCustomNavigationController(m_services, this);
    m_preset = new QELTuningModeNavigationController(m_services, this);
    // Each container reads the tuner's tab and selection through this object, via its delegate.
    for (int i = 0; i < 3; ++i)
        container(i)->setDelegate(this);
}

QELTuningController::~QELTuningController() = default;

QStringList QELTuningController::tabTitles()
{
    return {QStringLiteral("Favorite"), QStringLiteral("Customize"), QStringLiteral("Preset")};
}

TuningNavigationController* QELTuningController::container(int index) const
{
    switch (index) {
    case 0: return m_favorite;
    case 1: return m_custom;
    case 2: return m_preset;
    default: return nullptr;
    }
}

// A second call while the sheet is shown is ignored. An out-of-range tab falls back to Preset.
void QELTuningController::presentTuningScreens(TuningTab currentTab, TuningIndexPath currentSelection)
{
    if (m_presented)
        return;
    m_tunerTab = isTuningTab(int(currentTab)) ? currentTab : TuningTab::Preset;
    m_tunerSelection = currentSelection;
    // A new presentation starts from the tuner's state, on each tab's root list.
    for (int i = 0; i < 3; ++i) {
        // All three stacks return to their roots, forget earlier taps and leave editing mode, so
        // no tab keeps state from the previous presentation.
        container(i)->popToRootController();
        container(i)->stController()->clearSelection();
        container(i)->stController()->setEditing(false);
    }
    // Tab codes match container indices (Favorite 0, Customize 1, Preset 2), so the tuner's tab
    // picks the shown container.
    if (m_currentIndex != int(m_tunerTab)) {
        m_currentIndex = int(m_tunerTab);
        emit currentIndexChanged();
    }
    m_presented = true;
    emit presentedChanged();
    if (m_services.usage)
        m_services.usage->pageView(tabTitles().at(m_currentIndex));
    // Only the shown tab gets the appearance hooks. Its viewWillAppear hands the tuner's selection
    // to its root list before viewDidAppear selects a row.
    container(m_currentIndex)->viewWillAppear();
    container(m_currentIndex)->viewDidAppear();
}

void QELTuningController::dismissTuningScreens()
{
    if (!m_presented)
        return;
    // Only the shown container gets viewWillDisappear, because it is the only one whose hooks ran
    // on appearing.
    container(m_currentIndex)->viewWillDisappear();
    m_presented = false;
    emit presentedChanged();
}

void QELTuningController::cancel()
{
    dismissTuningScreens();
}

void QELTuningController::setCurrentIndex(int index)
{
    // Indices outside 0–2 have no container and are ignored, as is reselecting the current tab.
    if (!container(index) || index == m_currentIndex)
        return;
    if (m_presented)
        container(m_currentIndex)->viewWillDisappear();
    m_currentIndex = index;
    emit currentIndexChanged();
    // While the sheet is hidden only the index changes; the hooks run at the next presentation.
    if (m_presented) {
        if (m_services.usage)
            m_services.usage->pageView(tabTitles().at(index));
        container(index)->viewWillAppear();
        container(index)->viewDidAppear();
    }
}
