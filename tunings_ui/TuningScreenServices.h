// SPDX-License-Identifier: GPL-3.0-or-later
// The collaborators every tuning-management screen takes: the tuning store, the notification
// centre, the usage recorder, the sheet that can be dismissed and the tuner's selection.
// Interfaces, so tests hand in stand-ins (or a real store over a temporary home).
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "TunerServices.h"
#include "TuningCatalogue.h"
#include "TuningSelection.h"

class BaseUtils;
class NotificationCenter;

// The tuning tables and the two user stores. The lists are read as typed, decoded entries;
// the whole stored tables are there only for what must see the records as stored (the note
// editor loading a hand-edited record) and for the saves, which write the stored layout.
// Every getter reads afresh (the store may change between two calls); the saves report
// whether the file now holds the table.
class TuningStore {
public:
    virtual ~TuningStore() = default;
    virtual QList<TuningSection> presetSections() const = 0;
    virtual QList<TuningSection> customSections() = 0;
    virtual QList<FavoriteEntry> favoriteEntries() = 0;  // every stored entry, usable or not
    virtual QVariantList strings() const = 0;        // string-count rows
    virtual QVariantList stringsDetail() const = 0;  // their subtitles
    virtual QVariantMap customizeData() = 0;         // the whole custom store
    virtual QVariantMap favoriteData() = 0;          // the whole favourites store
    virtual bool saveCustomizeData(const QVariantMap& table) = 0;
    virtual bool saveFavoriteData(const QVariantMap& table) = 0;
};

// The store over the application's BaseUtils. A save counts as done only when the file read
// back holds what was written.
class BaseUtilsTuningStore final : public TuningStore {
public:
    explicit BaseUtilsTuningStore(BaseUtils& store) : m_store(store) {}
    QList<TuningSection> presetSections() const override;
    QList<TuningSection> customSections() override;
    QList<FavoriteEntry> favoriteEntries() override;
    QVariantList strings() const override;
    QVariantList stringsDetail() const override;
    QVariantMap customizeData() override;
    QVariantMap favoriteData() override;
    bool saveCustomizeData(const QVariantMap& table) override;
    bool saveFavoriteData(const QVariantMap& table) override;

private:
    BaseUtils& m_store;
};

// Closes the whole set of management screens (the modal sheet).
class TuningSheet {
public:
    virtual ~TuningSheet() = default;
    virtual void dismissTuningScreens() = 0;
};

// What the screens know of the tuner: the tab and the selection it is tuned to.
class TuningSelectionSource {
public:
    virtual ~TuningSelectionSource() = default;
    virtual TuningTab currentTab() const = 0;
    virtual TuningIndexPath currentTuningMode() const = 0;
};

// Everything a screen controller needs; none of the pointers is owned. The tab container
// fills `sheet` and `tuner` with itself before handing the services down.
struct TuningScreenServices {
    TuningStore* store = nullptr;
    NotificationCenter* notifications = nullptr;
    UsageRecorder* usage = nullptr;
    TuningSheet* sheet = nullptr;
    TuningSelectionSource* tuner = nullptr;
    bool isPad = false;             // tablet form: overlays are drawn at twice the size
};

// Names shared by the screens and the tuner.
namespace TuningNotifications {
inline constexpr const char* kTuningModeChanged = "kTuningModeChanged";
// {"tab": 0|1, "section": 0, "removedRows": [rows as they were before the removal]}
inline constexpr const char* kTuningStoreChanged = "kTuningStoreChanged";
}
