// SPDX-License-Identifier: GPL-3.0-or-later
// The favourites picker: the whole preset table with a star on every starred preset. A tap on
// a row (or on its star, QELTuningModeCell.qml) stars or unstars that preset, saves the
// favourites at once and confirms with the progress overlay.
#pragma once

#include <QPointer>
#include <QUrl>

#include "ProgressOverlay.h"
#include "TuningRowsModel.h"
#include "TuningScreenController.h"

// Whether a row is starred is decided from the store at the moment of the tap, never from
// the row's drawn star, so a preset is never starred twice. Unstarring removes every entry
// naming the preset and posts "kTuningStoreChanged" with the favourites' rows that went, so
// the tuner stays on the tuning it plays.
class QELFavoriteSelViewController : public TuningScreenController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("pushed by the favourites list")

    Q_PROPERTY(TuningRowsModel* model READ model CONSTANT FINAL)
    // The overlay of the last star change while it shows; null otherwise.
    Q_PROPERTY(ProgressOverlay* HUD READ hud NOTIFY hudChanged FINAL)
    // Why the last change could not be saved; empty after a saved one.
    Q_PROPERTY(QString storeError READ storeError NOTIFY storeErrorChanged FINAL)

public:
    static QUrl pageUrl();
    // The star button's tag of a row, and back.
    static int starTag(int section, int row) { return section * 1000 + row; }

    explicit QELFavoriteSelViewController(const TuningScreenServices& services, QObject* parent = nullptr);

    TuningRowsModel* model() { return &m_model; }
    ProgressOverlay* hud() const { return m_hud; }
    QString storeError() const { return m_storeError; }

    // Whether the store holds a favourite naming this preset.
    bool isFavorite(int section, int row) const;

    // A tap on a row: stars it when it is not a favourite, else unstars it; records
    // "Favorite_Add" or "Favorite_Delete" with the preset's name.
    Q_INVOKABLE void didSelectRowAtIndexPath(int section, int row);
    // The star button of a row (tag = section * 1000 + row): the same as a tap on the row.
    Q_INVOKABLE void star(int tag);

    // Appends the preset to the favourites unless it is one already; saves; reloads.
    void addDataAtSection(int section, int row);
    // Removes every favourite naming the preset; saves; reloads; tells the tuner.
    void deleteDataAtSection(int section, int row);

    // The back button: returns to the favourites list.
    Q_INVOKABLE void goBack();

    void reloadData();
    void viewWillAppear() override;
    void viewWillDisappear() override;

    // The overlay's wait (the confirmation stays at least this long).
    static constexpr int kOverlayWaitMs = 1000;

signals:
    void hudChanged();
    void storeErrorChanged();

private:
    void showOverlay(const QString& image, const QString& text, ProgressOverlay::Animation animation);
    bool save(const QVariantMap& table);
    void hudWasHidden();

    TuningRowsModel m_model;
    QPointer<ProgressOverlay> m_hud;
    QString m_storeError;
};
