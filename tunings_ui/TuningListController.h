// SPDX-License-Identifier: GPL-3.0-or-later
// The base of the three root lists of the tuning tabs (presets, custom tunings, favourites):
// the rows model, the selected row, the rule that shows the tuner's tuning selected, and
// Done / Cancel.
#pragma once

#include <QList>
#include <QString>

#include "TuningRowsModel.h"
#include "TuningScreenController.h"

// The selection rule. Only the list of the tab the tuner is tuned from shows a row selected
// when it appears: the tuner's (section, row) when the list has that row (scrolled into view
// wherever it lies), else the first row of section 0. The other two lists appear with nothing
// selected, since the tuner's numbers mean another list there. A row the user taps stays
// selected across switches of tab until the sheet is presented again.
//
// Done (doSelect): while editing, nothing happens. With a selected row that can be tuned to,
// the sheet closes and "kTuningModeChanged" {"index": {"section", "row"}, "tab": code} is
// posted. With no row selected (an empty list, or a tab the tuner is not tuned from and no
// tap yet) the sheet closes and the tuner stays as it was. A row that cannot be tuned to (a
// favourite naming a missing preset) cannot be confirmed: Done does nothing.
// Cancel (doCancel) closes the sheet without posting.
class TuningListController : public TuningScreenController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its navigation container")

    Q_PROPERTY(TuningRowsModel* model READ model CONSTANT FINAL)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged FINAL)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY selectionChanged FINAL)
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged FINAL)
    Q_PROPERTY(int tab READ tabCode CONSTANT FINAL)

public:
    TuningListController(const TuningScreenServices& services, TuningTab tab, const QString& pageName,
                         QObject* parent = nullptr);

    TuningTab tab() const { return m_tab; }
    int tabCode() const { return int(m_tab); }
    QString pageName() const { return m_pageName; }
    TuningRowsModel* model() { return &m_model; }

    // The index path the container hands over from the tuner, and whether the tuner is tuned
    // from this list (only then is it shown selected).
    TuningIndexPath currentSelection() const { return m_currentSelection; }
    void setCurrentSelection(const TuningIndexPath& path) { m_currentSelection = path; }
    bool holdsTunerSelection() const { return m_holdsTunerSelection; }
    void setHoldsTunerSelection(bool holds) { m_holdsTunerSelection = holds; }

    int selectedIndex() const { return m_model.selectedIndex(); }
    // The selected (section, row); false when no row is selected.
    bool selectedPath(TuningIndexPath* path) const;
    bool canConfirm() const;
    bool editing() const { return m_editing; }
    void setEditing(bool editing);

    // A tap on a row: it becomes the selection; nothing else happens until Done.
    Q_INVOKABLE void didSelectRowAtIndexPath(int section, int row);
    Q_INVOKABLE void selectIndex(int index);
    // Virtual, so a list with its own Done (the custom list's editing mode) keeps its rule
    // whether Done comes from QML or through this base.
    Q_INVOKABLE virtual void doSelect();
    Q_INVOKABLE void doCancel();
    // Forget the user's tap (a new presentation of the sheet starts from the tuner's state).
    void clearSelection();

    // Refill the model from the store (keeps the selected row when it still exists).
    void reloadData();

    // Reload, begin the timed page visit and record "<page>_Enter".
    void viewWillAppear() override;
    // Show the current selection (the rule above).
    void viewDidAppear() override;
    void viewWillDisappear() override;

signals:
    void selectionChanged();
    void editingChanged();
    // Ask the view to bring the row at this flat index into view (centred); -1: the top.
    void scrollToIndexRequested(int index);

protected:
    // The list's rows, read afresh from the store.
    virtual QList<TuningRow> generateRows() = 0;
    void select(int index);

private:
    TuningTab m_tab;
    QString m_pageName;
    TuningRowsModel m_model;
    TuningIndexPath m_currentSelection;
    bool m_holdsTunerSelection = false;
    bool m_editing = false;
};
