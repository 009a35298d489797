// SPDX-License-Identifier: GPL-3.0-or-later
// The shared tuning store: the preset and string-count tables shipped with the application,
// and the user's custom tunings and favourites kept in two files of the documents folder.
#pragma once

#include "TuningCatalogue.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class DefaultsStore;

// Tables are property-list values held as Qt containers (see PropertyList.h). A table that
// could not be read is empty, so every lookup in it yields nothing and every count is zero.
//
// Changing the user stores. Qt containers are implicitly shared values, so "changeable in
// place" takes this form:
//   - customizeData() and favoriteData() return references to the held dictionaries; change
//     them through the reference and hand the same dictionary to the matching save:
//         QVariantMap& fav = store.favoriteData();
//         QVariantList list = fav.value("favorites").toList();
//         list.append(QVariantMap{{"sec", s}, {"row", r}});
//         fav["favorites"] = list;           // the held copy...
//         store.saveFavoriteData(fav);       // ...and the file stay equal
//     customizeData() reads the file afresh on every call, so a custom tuning is changed by
//     taking customizeData(), editing "tunings"[0] and passing the whole dictionary to
//     saveCustomizeData(); the next getCusTunings() shows it.
//   - The class-level getters return (cheap, shared) copies: fetch them again for every
//     refresh rather than keeping them.
//
// The start-up order: a user file is replaced by its seed when the store is created while
// the "version" preference is not "1.000000". prepareDefaults() writes that preference (and
// the default selection) when it is missing or foreign; sharedBaseUtils() calls it before
// loading, so whoever creates the store first can never wipe the user's custom tunings or
// favourites.
//
// Damaged user files. A user file that is present but unreadable (not a property list, or
// not laid out as a store) is moved aside to "<name>.damaged-<UTC date and time>" and the seed
// is written in its place, both when the store is created and when the file is read later;
// an existing file that the "version" rule replaces is likewise kept as
// "<name>.replaced-<UTC date and time>". The user's bytes are never deleted.
class BaseUtils {
public:
    // The store over explicit places: the defaults store holding "version", the home
    // directory (user files in "<homeDir>/Documents"), and the folder holding the shipped
    // tables "<name>.plist" (the compiled-in resources by default). Nothing is read until
    // loadPList().
    BaseUtils(DefaultsStore& defaults, const QString& homeDir,
              const QString& resourceDir = QString::fromLatin1(kBundleTables));
    BaseUtils(const BaseUtils&) = delete;
    BaseUtils& operator=(const BaseUtils&) = delete;

    static constexpr const char* kBundleTables = ":/tables";
    static constexpr const char* kVersionText = "1.000000";
    static constexpr const char* kCustomizeFile = "mCusTuningTable.plist";
    static constexpr const char* kFavoriteFile = "mFavTuningTable.plist";

    // The single store of the process: the standard defaults store, the application's home
    // (AppHome) and the compiled-in tables. Created, prepared and loaded on the first call.
    static BaseUtils& sharedBaseUtils();

    // Writes "version" = "1.000000", "row" = 0, "section" = 0, "tab" = 2 and flushes, when
    // "version" is not already "1.000000". Returns true when it wrote.
    static bool prepareDefaults(DefaultsStore& defaults);

    // Loads the four shipped tables and seeds the two user files.
    void loadPList();
    // Seed the user files: replace the file when it is missing, damaged, or the "version"
    // rule asks for it. An invalid seed (a table that failed to load) writes nothing.
    void initCustomizeData(const QVariant& seed);
    void initFavoriteData(const QVariant& seed);

    // The custom store, read afresh from its file on every call.
    QVariantMap& customizeData();
    // The favourites store: the held dictionary, read from the file only while none is held.
    QVariantMap& favoriteData();
    // Write a store's file (XML, atomically). A failed write is logged and otherwise ignored;
    // the previous file stays whole. saveCustomizeData leaves the held custom store as it is.
    void saveCustomizeData(const QVariantMap& table);
    void saveFavoriteData(const QVariantMap& table);

    const QVariantMap& data() const { return m_data; }
    void setData(const QVariantMap& table) { m_data = table; }
    const QVariantMap& stringData() const { return m_stringData; }
    void setStringData(const QVariantMap& table) { m_stringData = table; }
    void setCustomizeData(const QVariantMap& table) { m_customizeData = table; }
    void setFavoriteData(const QVariantMap& table);

    // Whether a social compose facility exists on this system; none does yet.
    bool canTwitt() const { return m_canTwitt; }
    bool canWeibo() const { return m_canWeibo; }
    bool canFacebook() const { return m_canFacebook; }

    // The class-level getters' answers for this store.
    QVariantList modes() const;         // preset section titles
    QVariantList tunings() const;       // preset sections of tuning records
    QVariantList cusModes();            // custom section titles (fresh read)
    QVariantList cusTunings();          // custom sections of tuning records (fresh read)
    QVariantList favorites();           // favourite entries {"sec", "row"} (held store)
    QVariantList strings() const;       // string-count rows
    QVariantList stringsDetail() const; // their subtitles

    // The same lists typed (TuningCatalogue.h): every record decoded once, with a reason where
    // it is not usable; the favourites checked against the presets.
    QList<TuningSection> presetSections() const;
    QList<TuningSection> customSections();          // fresh read
    QList<FavoriteEntry> favoriteEntries();         // every stored entry, usable or not

    QString customizePath() const;
    QString favoritePath() const;

    // Class-level getters over the shared store.
    static QVariantList getModes() { return sharedBaseUtils().modes(); }
    static QVariantList getTunings() { return sharedBaseUtils().tunings(); }
    static QVariantList getCusModes() { return sharedBaseUtils().cusModes(); }
    static QVariantList getCusTunings() { return sharedBaseUtils().cusTunings(); }
    static QVariantList getFavorites() { return sharedBaseUtils().favorites(); }
    static QVariantList getStrings() { return sharedBaseUtils().strings(); }
    static QVariantList getStringsDetail() { return sharedBaseUtils().stringsDetail(); }

private:
    enum class Store { Customize, Favorite };
    QString pathOf(Store store) const;
    QVariant loadTable(const QString& name) const;
    void seed(Store store, const QVariant& seed);
    QVariant readStore(Store store);

    DefaultsStore& m_defaults;
    QString m_home;
    QString m_resourceDir;

    QVariantMap m_data;
    bool m_canTwitt = false;
    bool m_canWeibo = false;
    bool m_canFacebook = false;
    QVariantMap m_stringData;
    QVariantMap m_favoriteData;
    bool m_favoriteHeld = false;
    QVariantMap m_customizeData;
    // The seeds, kept to repair a user file found damaged after start-up.
    QVariant m_customizeSeed;
    QVariant m_favoriteSeed;
};
