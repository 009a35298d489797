// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELTuningModeViewController.h"


QUrl QELTuningModeViewController::pageUrl()
{
    return QUrl(QStringLiteral("qrc:/Tavrin/Tunings/qml/PresetListPage.qml"));
}

QELTuningModeViewController::QELTuningModeViewController(const TuningScreenServices& services, QObject* parent)
    : TuningListController(services, TuningTab::Preset, QStringLiteral("PresetPage"), parent)
{
    setTitle(QStringLiteral("Tuning Mode"));
}

// Each preset record becomes one row whose (section, row) is its position in the preset table, so
// a selected path addresses the store directly.
QList<TuningRow> QELTuningModeViewController::presetRows(const TuningStore& store)
{
    return TuningRow::fromSections(store.presetSections());
}

QList<TuningRow> QELTuningModeViewController::generateRows()
{
    // With no store the list is empty, so Done closes the sheet without posting.
    return services().store ? presetRows(*services().store) : QList<TuningRow>{};
}
