// SPDX-License-Identifier: GPL-3.0-or-later
#include "TuningListController.h"

#include "NotificationCenter.h"

TuningListController::TuningListController(const TuningScreenServices& services, TuningTab tab,
                                           const QString& pageName, QObject* parent)
    : TuningScreenController(services, parent), m_tab(tab), m_pageName(pageName), m_model(this)
{
}

// path may be null when the caller only needs to know whether a row is selected.
bool TuningListController::selectedPath(TuningIndexPath* path) const
{
    const TuningRow* row = m_model.rowAt(m_model.selectedIndex());
    if (!row)
        return false;
    if (path)
        *path = {row->section, row->row};
    return true;
}

// Having no selection counts as confirmable, because Done then just closes; only a selected row
// that is not usable blocks Done.
bool TuningListController::canConfirm() const
{
    const TuningRow* row = m_model.rowAt(m_model.selectedIndex());
    return !row || row->usable;
}

void TuningListController::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    emit editingChanged();
}

void TuningListController::didSelectRowAtIndexPath(int section, int row)
{
    select(m_model.indexOf({section, row}));
}

void TuningListController::selectIndex(int index)
{
    select(index);
}

// The model turns an out-of-range index into -1, so the signal fires only on a real change.
void TuningListController::select(int index)
{
    const int before = m_model.selectedIndex();
    m_model.setSelectedIndex(index);
    if (m_model.selectedIndex() != before)
        emit selectionChanged();
}

// For example, Done on row (1,3) of the Preset tab closes the sheet first, then posts {"index":
// {"section": 1, "row": 3}, "tab": 2}.
void TuningListController::doSelect()
{
    if (m_editing)
        return;
    TuningIndexPath path;
    const bool chosen = selectedPath(&path);
    if (chosen && !canConfirm())
        return;
    if (services().sheet)
        services().sheet->dismissTuningScreens();
    if (!chosen || !services().notifications)
        return;
    services().notifications->post(
        QString::fromLatin1(TuningNotifications::kTuningModeChanged),
        {{QStringLiteral("index"), QVariantMap{{QStringLiteral("section"), path.section},
                                               {QStringLiteral("row"), path.row}}},
         {QStringLiteral("tab"), tabCode()}});
}

void TuningListController::doCancel()
{
    if (services().sheet)
        services().sheet->dismissTuningScreens();
}

// setRows clears the selection, so the selected row is saved as (section, row) first and found
// again in the new rows; a row that no longer exists leaves nothing selected. The signal is always
// emitted, since the model was reset.
void TuningListController::reloadData()
{
    TuningIndexPath kept;
    const bool hadSelection = selectedPath(&kept);
    m_model.setRows(generateRows());
    const int index = hadSelection ? m_model.indexOf(kept) : -1;
    m_model.setSelectedIndex(index);
    emit selectionChanged();
}

// Reloading first means the rows drawn on appearing are read fresh from the store.
void TuningListController::viewWillAppear()
{
    reloadData();
    beginPageVisit(m_pageName);
    recordEvent(m_pageName + QStringLiteral("_Enter"));
}

void TuningListController::viewDidAppear()
{
    // The user's own tap, if any, outlives a switch of tabs.
    int index = m_model.selectedIndex();
    if (index < 0 && m_holdsTunerSelection) {
        index = m_model.indexOf(m_currentSelection);
        if (index < 0) {
            // If the tuner's path is not in this list, it is replaced by (0,0). An empty list
            // still gives -1, and the view then scrolls to the top.
            m_currentSelection = {0, 0};
            index = m_model.indexOf(m_currentSelection);
        }
    }
    select(index);
    emit scrollToIndexRequested(index);
}

void TuningListController::clearSelection()
{
    select(-1);
}

// Pairs with the page visit begun in viewWillAppear.
void TuningListController::viewWillDisappear()
{
    endPageVisit(m_pageName);
}
