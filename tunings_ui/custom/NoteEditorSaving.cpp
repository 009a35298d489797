// SPDX-License-Identifier: GPL-3.0-or-later
// The note editor's save path: the record written into the custom store (re-created from the
// shipped seed when the file is missing), a write that fails kept visible, and the return to
// the custom list with the saved row selected.
#include "QELTuningModeAddViewController2.h"

#include "NotificationCenter.h"
#include "PropertyList.h"
#include "QELCustomViewController.h"
#include "TuningNavigationController.h"

namespace {

bool hasOneSection(const QVariantMap& table)
{
    const QVariantList tunings = table.value(QStringLiteral("tunings")).toList();
    return table.value(QStringLiteral("modes")).typeId() == QMetaType::QVariantList
        && !tunings.isEmpty() && tunings.first().typeId() == QMetaType::QVariantList;
}

} // namespace

QVariantMap QELTuningModeAddViewController2::customStoreForSaving(QString* why)
{
    TuningStore* store = services().store;
    if (!store) {
        *why = QStringLiteral("There is no place to keep custom tunings.");
        return {};
    }
    // A damaged file is kept aside and replaced by the seed when it is read; a missing one is
    // re-created here from the shipped seed, so the tuning is not lost.
    QVariantMap table = store->customizeData();
    if (hasOneSection(table))
        return table;
    table = PropertyList::read(QStringLiteral(":/tables/CustomizeTable.plist")).toMap();
    if (!hasOneSection(table)) {
        table = {{QStringLiteral("modes"), QVariantList{QStringLiteral("Custom Tunings")}},
                 {QStringLiteral("tunings"), QVariantList{QVariantList{}}}};
    }
    return table;
}

bool QELTuningModeAddViewController2::saveData()
{
    const QVariantMap record = generateData();
    QString why;
    QVariantMap table = customStoreForSaving(&why);
    if (table.isEmpty()) {
        setSaveError(why);
        return false;
    }
    QVariantList sections = table.value(QStringLiteral("tunings")).toList();
    QVariantList rows = sections.first().toList();
    int savedRow = 0;
    if (m_hasIndexPath && m_currentRow >= 0 && m_currentRow < rows.size()) {
        rows[m_currentRow] = record;
        savedRow = m_currentRow;
    } else {
        // A new tuning, or one whose row has gone from the file meanwhile: kept at the end.
        savedRow = int(rows.size());
        rows.append(record);
    }
    sections[0] = rows;
    table[QStringLiteral("tunings")] = sections;
    if (!services().store->saveCustomizeData(table)) {
        setSaveError(QStringLiteral("The tuning could not be saved: the custom tunings file "
                                    "cannot be written. Your changes are still here."));
        return false;
    }
    m_currentCustomCount = savedRow;
    setSaveError(QString());
    if (NotificationCenter* center = services().notifications) {
        // The tuner re-applies its tuning if it was the one edited.
        center->post(QString::fromLatin1(TuningNotifications::kTuningStoreChanged),
                     {{QStringLiteral("tab"), int(TuningTab::Customize)},
                      {QStringLiteral("section"), 0},
                      {QStringLiteral("removedRows"), QVariantList{}}});
    }
    return true;
}

void QELTuningModeAddViewController2::doConfirm()
{
    if (!saveData())
        return;
    TuningNavigationController* navigation = navigationController();
    if (!navigation)
        return;
    // Back to the list, past the chooser if it was on the way, with the saved row selected.
    if (auto* list = qobject_cast<QELCustomViewController*>(navigation->stController()))
        list->showSavedRow(m_currentCustomCount);
    navigation->popToRootController();
}
