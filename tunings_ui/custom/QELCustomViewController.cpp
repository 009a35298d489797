// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELCustomViewController.h"

#include "NotificationCenter.h"
#include "QELTuningModeAddViewController2.h"
#include "QELTuningModeStringViewController.h"
#include "TuningNavigationController.h"

QUrl QELCustomViewController::pageUrl()
{
    return QUrl(QStringLiteral("qrc:/Tavrin/Tunings/custom/qml/CustomListPage.qml"));
}

QELCustomViewController::QELCustomViewController(const TuningScreenServices& services, QObject* parent)
    : TuningListController(services, TuningTab::Customize, QStringLiteral("CustomPage"), parent)
{
    setTitle(QStringLiteral("Customize Tunings"));
    // Entering or leaving editing hides any Delete button still waiting for confirmation.
    connect(this, &TuningListController::editingChanged, this, [this] { setDeleteConfirmIndex(-1); });
}

QString QELCustomViewController::leftButtonTitle() const
{
    // Both titles depend only on editing, which is why the properties notify on editingChanged.
    return editing() ? QStringLiteral("Save") : QStringLiteral("Edit");
}

QString QELCustomViewController::rightButtonTitle() const
{
    return editing() ? QStringLiteral("Add") : QStringLiteral("Done");
}

bool QELCustomViewController::canEditRowAtIndexPath(int section, int row)
{
    // indexOf is negative when the section and row match no row of the model.
    return editing() && model()->indexOf({section, row}) >= 0;
}

// Reads the store afresh on each reload; an empty store gives no rows and an empty section title.
// The title signal fires only when the title changes.
QList<TuningRow> QELCustomViewController::generateRows()
{
    TuningStore* store = services().store;
    if (!store)
        return {};
    const QList<TuningSection> sections = store->customSections();
    const QString title = sections.isEmpty() ? QString() : sections.first().title;
    if (m_sectionTitle != title) {
        m_sectionTitle = title;
        emit sectionTitleChanged();
    }
    return TuningRow::fromSections(sections);
}

void QELCustomViewController::doAdd()
{
    if (!editing()) {
        setEditing(true);
        return;
    }
    // Without a navigation container nothing is pushed, and editing stays on.
    if (TuningNavigationController* navigation = navigationController()) {
        navigation->pushController(new QELTuningModeStringViewController(services(), this),
                                   QELTuningModeStringViewController::pageUrl());
    }
}

void QELCustomViewController::doSelect()
{
    if (!editing()) {
        TuningListController::doSelect();
        return;
    }
    // Leaving editing keeps the rows as they are; deletions were already written when confirmed.
    setEditing(false);
    showSelection();
}

void QELCustomViewController::leftButtonTapped()
{
    // Outside editing: left is Edit (doAdd), right is Done (doSelect). While editing the same
    // methods run as Save and Add, matching the titles.
    if (editing())
        doSelect();
    else
        doAdd();
}

void QELCustomViewController::rightButtonTapped()
{
    if (editing())
        doAdd();
    else
        doSelect();
}

void QELCustomViewController::showSelection()
{
    // The row the user chose or just saved stays; otherwise the tuner's own custom tuning.
    int index = selectedIndex();
    // Falls back to the tuner's row only while the list holds the tuner's selection, and only when
    // no row is selected.
    if (index < 0 && holdsTunerSelection())
        index = model()->indexOf(currentSelection());
    select(index);
    if (index >= 0)
        emit scrollToIndexRequested(index);
}

void QELCustomViewController::requestDelete(int index)
{
    // Anything but a model row, or any call outside editing, hides the confirmation.
    setDeleteConfirmIndex(editing() && model()->rowAt(index) ? index : -1);
}

void QELCustomViewController::cancelDelete()
{
    setDeleteConfirmIndex(-1);
}

bool QELCustomViewController::commitEditingStyleForRowAtIndexPath(int section, int row)
{
    TuningStore* store = services().store;
    setDeleteConfirmIndex(-1);
    if (!editing() || !store || section != 0)
        return false;
    // Edits the stored table itself, not the decoded rows, so the stored layout of the other
    // records is written back as it was. Row indexes match the store's first section.
    QVariantMap table = store->customizeData();
    QVariantList sections = table.value(QStringLiteral("tunings")).toList();
    QVariantList rows = sections.value(0).toList();
    if (row < 0 || row >= rows.size())
        return false;
    rows.removeAt(row);
    sections[0] = rows;
    table[QStringLiteral("tunings")] = sections;
    // On a failed write, the list, selection and tuner row stay as they were.
    if (!store->saveCustomizeData(table)) {
        setStoreError(QStringLiteral("The tuning could not be deleted: the custom tunings file "
                                     "cannot be written."));
        return false;
    }
    setStoreError(QString());

    // The rows after the deleted one move up: the selection and the tuner's row follow them.
    TuningIndexPath chosen;
    const bool hadChoice = selectedPath(&chosen);
    TuningIndexPath tuner = currentSelection();
    // Deleting row 2 moves a tuner on row 4 to row 3. A tuner on row 2 itself falls back to {0,
    // 0}, and one on row 1 stays.
    if (holdsTunerSelection() && tuner.section == 0 && tuner.row > row)
        --tuner.row;
    else if (holdsTunerSelection() && tuner.section == 0 && tuner.row == row)
        tuner = {0, 0};
    setCurrentSelection(tuner);
    reloadData();
    // A chosen row before the deleted one keeps its index and a later one moves up by one. A
    // choice on the deleted row is cleared.
    if (hadChoice && chosen.section == 0 && chosen.row != row)
        select(model()->indexOf({0, chosen.row > row ? chosen.row - 1 : chosen.row}));
    else
        select(-1);

    if (NotificationCenter* center = services().notifications) {
        center->post(QString::fromLatin1(TuningNotifications::kTuningStoreChanged),
                     {{QStringLiteral("tab"), int(TuningTab::Customize)},
                      {QStringLiteral("section"), 0},
                      {QStringLiteral("removedRows"), QVariantList{row}}});
    }
    return true;
}

QELTuningModeAddViewController2* QELCustomViewController::accessoryButtonTappedForRowWithIndexPath(int section, int row)
{
    if (!editing())
        return nullptr;
    auto* editor = new QELTuningModeAddViewController2(services(), this);
    // The editor is parented to this list. When setIndexPath refuses the row, it is deleted here
    // and nothing is pushed.
    if (!editor->setIndexPath({section, row})) {
        delete editor;
        setStoreError(QStringLiteral("This tuning cannot be edited: the editor handles tunings "
                                     "of 4 to 8 strings."));
        return nullptr;
    }
    setStoreError(QString());
    recordEvent(QStringLiteral("TuningAddPage_Edit_Enter"));
    editor->setBackTitle(QStringLiteral("Cancel"));
    if (TuningNavigationController* navigation = navigationController())
        navigation->pushController(editor, QELTuningModeAddViewController2::pageUrl());
    return editor;
}

void QELCustomViewController::showSavedRow(int row)
{
    // Kept until the next viewDidAppear, which selects it once.
    m_savedRow = row;
    setCurrentSelection({0, row});
}

void QELCustomViewController::viewDidAppear()
{
    if (m_savedRow < 0) {
        TuningListController::viewDidAppear();
        return;
    }
    // Consumes the saved row once, so later appearances use the base behaviour. A row missing from
    // the reloaded model gives index -1 and clears the selection.
    const int index = model()->indexOf({0, m_savedRow});
    m_savedRow = -1;
    select(index);
    if (index >= 0)
        emit scrollToIndexRequested(index);
}

void QELCustomViewController::setDeleteConfirmIndex(int index)
{
    // Emits only on a change, so repeated calls cause no extra notifications.
    if (m_deleteConfirmIndex == index)
        return;
    m_deleteConfirmIndex = index;
    emit deleteConfirmIndexChanged();
}

void QELCustomViewController::setStoreError(const QString& error)
{
    // Same rule as the confirmation index: equal text emits nothing.
    if (m_storeError == error)
        return;
    m_storeError = error;
    emit storeErrorChanged();
}
