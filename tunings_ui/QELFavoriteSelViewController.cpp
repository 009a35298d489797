// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELFavoriteSelViewController.h"

#include "NotificationCenter.h"
#include "QELTuningModeViewController.h"
#include "TuningNavigationController.h"

#include <QSet>

// Drives the favourites picker page. viewWillAppear opens the page visit and reloads the model
// from the store's preset rows, marking each row starred when isFavorite finds a usable entry for
// it. A row tap or a star button goes through didSelectRowAtIndexPath, which asks the store and
// then adds or deletes the favourite. Both paths show a ProgressOverlay, save the whole favourites
// table through save and reload the rows. Without a store nothing is saved and every row shows
// unstarred.
QUrl QELFavoriteSelViewController::pageUrl()
{
    return QUrl(QStringLiteral("qrc:/Tavrin/Tunings/qml/FavoritePickerPage.qml"));
}

QELFavoriteSelViewController::QELFavoriteSelViewController(const TuningScreenServices& services, QObject* parent)
    : TuningScreenController(services, parent), m_model(this)
{
    setTitle(QStringLiteral("Tuning Mode"));
}

bool QELFavoriteSelViewController::isFavorite(int section, int row) const
{
    if (!services().store)
        return false;
    for (const FavoriteEntry& entry : services().store->favoriteEntries()) {
        if (entry.isUsable() && entry.preset == TuningIndexPath{section, row})
            return true;
    }
    return false;
}

void QELFavoriteSelViewController::didSelectRowAtIndexPath(int section, int row)
{
    // A section and row the model does not hold give index < 0, so nothing changes and no event is
    // recorded.
    const int index = m_model.indexOf({section, row});
    if (index < 0)
        return;
    const QString name = m_model.rowAt(index)->name;
    const QVariantMap params{{QStringLiteral("favorite"), name}};
    if (isFavorite(section, row)) {
        deleteDataAtSection(section, row);
        recordEvent(QStringLiteral("Favorite_Delete"), name, params);
    } else {
        addDataAtSection(section, row);
        recordEvent(QStringLiteral("Favorite_Add"), name, params);
    }
}

void QELFavoriteSelViewController::star(int tag)
{
    // Tag 2003 splits into section 2, row 3. A negative tag is ignored.
    if (tag >= 0)
        didSelectRowAtIndexPath(tag / 1000, tag % 1000);
}

void QELFavoriteSelViewController::addDataAtSection(int section, int row)
{
    if (!services().store)
        return;
    // The overlay shows even when the preset is already a favourite; in that case only the append
    // and the save are skipped.
    showOverlay(QStringLiteral("starmark.png"), QStringLiteral("Stared"), ProgressOverlay::Animation::Zoom);
    if (!isFavorite(section, row)) {
        QVariantMap table = services().store->favoriteData();
        QVariantList list = table.value(QStringLiteral("favorites")).toList();
        // Each stored favourite is a map with "sec" and "row" keys, and a new one goes at the end
        // of the list.
        list.append(QVariantMap{{QStringLiteral("sec"), section}, {QStringLiteral("row"), row}});
        table[QStringLiteral("favorites")] = list;
        save(table);
    }
    reloadData();
}

void QELFavoriteSelViewController::deleteDataAtSection(int section, int row)
{
    if (!services().store)
        return;
    showOverlay(QStringLiteral("unstarmark.png"), QStringLiteral("Unstared"), ProgressOverlay::Animation::Fade);
    // The entries naming this preset, by their place in the stored list; the others are kept
    // as stored, unusable ones included.
    QSet<int> removed;
    QVariantList removedRows;
    for (const FavoriteEntry& entry : services().store->favoriteEntries()) {
        if (entry.isUsable() && entry.preset == TuningIndexPath{section, row}) {
            removed.insert(entry.storedIndex);
            removedRows.append(entry.storedIndex);
        }
    }
    QVariantMap table = services().store->favoriteData();
    const QVariantList before = table.value(QStringLiteral("favorites")).toList();
    QVariantList after;
    for (int i = 0; i < before.size(); ++i) {
        if (!removed.contains(i))
            after.append(before[i]);
    }
    // When no entry matched, nothing is saved or posted, but the rows are still reloaded.
    if (!removedRows.isEmpty()) {
        table[QStringLiteral("favorites")] = after;
        // The tuner is told only after a successful save, with section 0 of the favourite tab and
        // the stored indices that went.
        if (save(table) && services().notifications) {
            services().notifications->post(QString::fromLatin1(TuningNotifications::kTuningStoreChanged),
                                           {{QStringLiteral("tab"), int(TuningTab::Favorite)},
                                            {QStringLiteral("section"), 0},
                                            {QStringLiteral("removedRows"), removedRows}});
        }
    }
    reloadData();
}

bool QELFavoriteSelViewController::save(const QVariantMap& table)
{
    const bool saved = services().store->saveFavoriteData(table);
    // The message is cleared by the next successful save, and storeErrorChanged fires only when
    // the text actually changes.
    const QString error = saved ? QString() : QStringLiteral("The favourites could not be saved.");
    if (m_storeError != error) {
        m_storeError = error;
        emit storeErrorChanged();
    }
    return saved;
}

void QELFavoriteSelViewController::showOverlay(const QString& image, const QString& text,
                                               ProgressOverlay::Animation animation)
{
    // The overlay blocks taps while it shows; a change made past it replaces it.
    if (m_hud)
        m_hud->deleteLater();
    auto* hud = new ProgressOverlay(this);
    hud->setImageName(image);
    hud->setText(text);
    hud->setAnimation(animation);
    hud->setMinShowTime(1.0);
    connect(hud, &ProgressOverlay::hidden, this, &QELFavoriteSelViewController::hudWasHidden);
    m_hud = hud;
    emit hudChanged();
    hud->showWhileWaiting(kOverlayWaitMs);
}

void QELFavoriteSelViewController::hudWasHidden()
{
    // The sender names the overlay that hid. A replaced overlay can still emit hidden; it is then
    // only scheduled for deletion, and m_hud keeps the newer one.
    auto* hud = qobject_cast<ProgressOverlay*>(sender());
    if (!hud)
        return;
    hud->deleteLater();
    if (m_hud == hud) {
        m_hud = nullptr;
        emit hudChanged();
    }
}

void QELFavoriteSelViewController::goBack()
{
    if (auto* navigation = navigationController())
        navigation->popController();
}

void QELFavoriteSelViewController::reloadData()
{
    QList<TuningRow> rows;
    if (services().store) {
        // Starred flags are recomputed from the store for every row, each through its own
        // isFavorite scan.
        rows = QELTuningModeViewController::presetRows(*services().store);
        for (TuningRow& row : rows)
            row.starred = isFavorite(row.section, row.row);
    }
    m_model.setRows(rows);
}

void QELFavoriteSelViewController::viewWillAppear()
{
    beginPageVisit(QStringLiteral("FavoriteSelPage"));
    recordEvent(QStringLiteral("FavoriteSelPage_Enter"));
    reloadData();
}

void QELFavoriteSelViewController::viewWillDisappear()
{
    endPageVisit(QStringLiteral("FavoriteSelPage"));
}
