// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELFavoriteViewController.h"

#include "QELFavoriteSelViewController.h"
#include "TuningNavigationController.h"
#include "Tuning.h"

QUrl QELFavoriteViewController::pageUrl()
{
    return QUrl(QStringLiteral("qrc:/Tavrin/Tunings/qml/FavoriteListPage.qml"));
}

QString QELFavoriteViewController::missingPresetName()
{
    return QStringLiteral("Missing preset");
}

bool QELFavoriteViewController::entryPath(const QVariant& entry, TuningIndexPath* path)
{
    const QVariantMap map = entry.toMap();
    bool secOk = false;
    bool rowOk = false;
    const int sec = map.value(QStringLiteral("sec")).toInt(&secOk);
    const int row = map.value(QStringLiteral("row")).toInt(&rowOk);
    if (!secOk || !rowOk || sec < 0 || row < 0)
        return false;
    *path = {sec, row};
    return true;
}

QELFavoriteViewController::QELFavoriteViewController(const TuningScreenServices& services, QObject* parent)
    : TuningListController(services, TuningTab::Favorite, QStringLiteral("FavoritePage"), parent)
{
    setTitle(QStringLiteral("Favorite Mode"));
}

void QELFavoriteViewController::doAdd()
{
    if (auto* navigation = navigationController())
        navigation->pushController(new QELFavoriteSelViewController(services()),
                                   QELFavoriteSelViewController::pageUrl());
}

QList<TuningRow> QELFavoriteViewController::generateRows()
{
    QList<TuningRow> rows;
    if (!services().store)
        return rows;
    const QVariantList presets = services().store->tunings();
    const QVariantList favorites = services().store->favorites();
    for (int i = 0; i < favorites.size(); ++i) {
        TuningIndexPath preset;
        const QVariant record = entryPath(favorites[i], &preset)
            ? presets.value(preset.section).toList().value(preset.row) : QVariant();
        TuningRow row;
        row.section = 0;
        row.row = i;
        row.sectionTitle = QStringLiteral("Favorites");
        const bool found = record.typeId() == QMetaType::QVariantMap;
        row.usable = found && Tuning::fromRecord(record.toMap()).has_value();
        if (found) {
            row.name = record.toMap().value(QStringLiteral("name")).toString();
            row.desc = record.toMap().value(QStringLiteral("desc")).toString();
        } else {
            row.name = missingPresetName();
            row.desc = QStringLiteral("No longer in the presets: unstar it in Edit");
        }
        rows.append(row);
    }
    return rows;
}
