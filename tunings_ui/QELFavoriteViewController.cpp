// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELFavoriteViewController.h"

#include "QELFavoriteSelViewController.h"
#include "TuningNavigationController.h"

QUrl QELFavoriteViewController::pageUrl()
{
    return QUrl(QStringLiteral("qrc:/Tavrin/Tunings/qml/FavoriteListPage.qml"));
}

QString QELFavoriteViewController::missingPresetName()
{
    return QStringLiteral("Missing preset");
}

QELFavoriteViewController::QELFavoriteViewController(const TuningScreenServices& services, QObject* parent)
    : TuningListController(services, TuningTab::Favorite, QStringLiteral("FavoritePage"), parent)
{
    setTitle(QStringLiteral("Favorite Mode"));
}

// The picker is pushed only when this list sits on a navigation stack; pushController then makes
// the stack the picker's parent, so the bare new here is not left without an owner.
void QELFavoriteViewController::doAdd()
{
    if (auto* navigation = navigationController())
        navigation->pushController(new QELFavoriteSelViewController(services()),
                                   QELFavoriteSelViewController::pageUrl());
}

// Builds one row per favourite, in the store's order, all in section 0. Each row's row number is
// the favourite's storedIndex, so Done posts (0, storedIndex). For example, with favourites stored
// at 0, 1 and 2 and the second one's preset gone, the rows are (0,0) preset, (0,1) "Missing
// preset", (0,2) preset.
QList<TuningRow> QELFavoriteViewController::generateRows()
{
    QList<TuningRow> rows;
    if (!services().store)
        return rows;
    const QList<TuningSection> presets = services().store->presetSections();
    const QList<FavoriteEntry> favorites = services().store->favoriteEntries();
    const QString title = QStringLiteral("Favorites");
    for (const FavoriteEntry& favorite : favorites) {
        // An unusable favourite, and a usable one whose preset cannot be found, both end up as a
        // null preset and take the placeholder path below.
        const TuningEntry* preset = favorite.isUsable() ? TuningCatalogue::entryAt(presets, favorite.preset) : nullptr;
        if (preset) {
            rows.append(TuningRow::fromEntry(*preset, 0, favorite.storedIndex, title));
            continue;
        }
        // The placeholder keeps the default section 0. Because usable is false, canConfirm blocks
        // Done while this row is selected.
        TuningRow row;
        row.row = favorite.storedIndex;
        row.sectionTitle = title;
        row.usable = false;
        row.name = missingPresetName();
        row.desc = QStringLiteral("No longer in the presets: unstar it in Edit");
        rows.append(row);
    }
    return rows;
}
