// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELTuningModeViewController.h"

#include "Tuning.h"

QUrl QELTuningModeViewController::pageUrl()
{
    return QUrl(QStringLiteral("qrc:/Tavrin/Tunings/qml/PresetListPage.qml"));
}

QELTuningModeViewController::QELTuningModeViewController(const TuningScreenServices& services, QObject* parent)
    : TuningListController(services, TuningTab::Preset, QStringLiteral("PresetPage"), parent)
{
    setTitle(QStringLiteral("Tuning Mode"));
}

QList<TuningRow> QELTuningModeViewController::presetRows(const TuningStore& store)
{
    const QVariantList modes = store.modes();
    const QVariantList sections = store.tunings();
    QList<TuningRow> rows;
    for (int s = 0; s < sections.size(); ++s) {
        const QVariantList records = sections[s].toList();
        for (int r = 0; r < records.size(); ++r) {
            const QVariantMap record = records[r].toMap();
            TuningRow row;
            row.section = s;
            row.row = r;
            row.sectionTitle = modes.value(s).toString();
            row.name = record.value(QStringLiteral("name")).toString();
            row.desc = record.value(QStringLiteral("desc")).toString();
            row.usable = Tuning::fromRecord(record).has_value();
            rows.append(row);
        }
    }
    return rows;
}

QList<TuningRow> QELTuningModeViewController::generateRows()
{
    return services().store ? presetRows(*services().store) : QList<TuningRow>{};
}
