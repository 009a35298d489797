// SPDX-License-Identifier: GPL-3.0-or-later
#include "BaseUtils.h"

#include "AppHome.h"
#include "CatalogueLog.h"
#include "DefaultsStore.h"
#include "PropertyList.h"
#include "SelectionPreferences.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtDebug>

namespace {

// The preference key that seed() compares against kVersionText to decide whether an existing user
// file is kept or replaced by its seed.
const QString kVersionKey = QStringLiteral("version");

// A user store is usable when it has the layout the screens index into without checks:
// the custom store one section ("modes" and "tunings"[0] arrays), the favourites an array.
bool hasStoreLayout(const QVariantMap& table, bool custom, QString* why)
{
    // In the custom store, "modes" and "tunings" must both be non-empty lists, and the first
    // element of "tunings" must itself be a list. "modes" is checked first, so *why names the
    // first field that fails.
    if (custom) {
        const QVariant modes = table.value(QStringLiteral("modes"));
        const QVariant tunings = table.value(QStringLiteral("tunings"));
        if (modes.typeId() != QMetaType::QVariantList || modes.toList().isEmpty()) {
            *why = QStringLiteral("no section title under \"modes\"");
            return false;
        }
        if (tunings.typeId() != QMetaType::QVariantList || tunings.toList().isEmpty()
            || tunings.toList().first().typeId() != QMetaType::QVariantList) {
            *why = QStringLiteral("no section of tunings under \"tunings\"");
            return false;
        }
        return true;
    }
    // The favourites store only needs "favorites" to be a list. An empty list passes, so a user
    // with no favourites keeps a usable file.
    if (table.value(QStringLiteral("favorites")).typeId() != QMetaType::QVariantList) {
        *why = QStringLiteral("no list under \"favorites\"");
        return false;
    }
    return true;
}

// Moves a file aside as "<path>.<what>-<UTC stamp>" (with a counter if that name is taken).
bool keepAside(const QString& path, const QString& what)
{
    // The stamp has one-second resolution, so two moves in the same second would clash. The loop
    // below settles that: when "<path>.<what>-<stamp>" exists it tries "<stamp>-1", then
    // "<stamp>-2", and so on until it finds a free name.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = QStringLiteral("%1.%2-%3").arg(path, what, stamp);
    for (int n = 1; QFile::exists(target); ++n)
        target = QStringLiteral("%1.%2-%3-%4").arg(path, what, stamp).arg(n);
    // On failure the file stays at its path. readStore() then leaves it unwritten and returns the
    // unusable table.
    if (!QFile::rename(path, target)) {
        qCWarning(lcCatalogue).noquote() << QStringLiteral("Could not keep %1 aside as %2").arg(path, target);
        return false;
    }
    // The move is logged at warning level even when it succeeds, so every file set aside shows up
    // in the log.
    qCWarning(lcCatalogue).noquote() << QStringLiteral("Kept %1 aside as %2").arg(path, target);
    return true;
}

} // namespace

// The constructor only records the places. m_defaults is a reference, so the defaults store must
// outlive this object.
BaseUtils::BaseUtils(DefaultsStore& defaults, const QString& homeDir, const QString& resourceDir)
    : m_defaults(defaults), m_home(homeDir), m_resourceDir(resourceDir)
{
}

BaseUtils& BaseUtils::sharedBaseUtils()
{
    // The lambda runs once, on the first call; C++ makes that initialisation thread-safe. The
    // object is never deleted. prepareDefaults() must run before loadPList(), because seed()
    // replaces every existing user file while "version" is not current.
    static BaseUtils* store = [] {
        DefaultsStore& defaults = DefaultsStore::standard();
        prepareDefaults(defaults);
        auto* s = new BaseUtils(defaults, AppHome::path());
        s->loadPList();
        return s;
    }();
    return *store;
}

bool BaseUtils::prepareDefaults(DefaultsStore& defaults)
{
    // The two lambdas adapt the DefaultsStore to SelectionPreferences' Read and Write functions.
    // They capture it by reference and are used only during this call.
    const bool wrote = SelectionPreferences::applyVersionRule(
        [&](const QString& key) { return defaults.value(key); },
        [&](const QString& key, const QVariant& value) { defaults.setValue(key, value); });
    // The store is flushed only when something was written, so an up-to-date store is not
    // rewritten on every start.
    if (wrote)
        defaults.flush();
    return wrote;
}

QString BaseUtils::pathOf(Store store) const
{
    // For example, home "/h" with Store::Customize gives "/h/Documents/mCusTuningTable.plist". Any
    // store other than Customize maps to the favourites file.
    return QStringLiteral("%1/Documents/%2")
        .arg(m_home, QString::fromLatin1(store == Store::Customize ? kCustomizeFile : kFavoriteFile));
}

QString BaseUtils::customizePath() const { return pathOf(Store::Customize); }
QString BaseUtils::favoritePath() const { return pathOf(Store::Favorite); }

QVariant BaseUtils::loadTable(const QString& name) const
{
    // For example, name "TuningTable" with the default resource folder reads
    // ":/tables/TuningTable.plist".
    return PropertyList::readLogged(QStringLiteral("%1/%2.plist").arg(m_resourceDir, name),
                                    PropertyList::Root::Dictionary);
}

void BaseUtils::loadPList()
{
    // The preset and string tables are converted with toMap(), so a result that is not a
    // dictionary leaves them empty. The two seeds are passed as raw QVariants, so seed() can tell
    // a table that failed to load from an empty one.
    m_data = loadTable(QStringLiteral("TuningTable")).toMap();
    m_stringData = loadTable(QStringLiteral("StringTable")).toMap();
    initCustomizeData(loadTable(QStringLiteral("CustomizeTable")));
    initFavoriteData(loadTable(QStringLiteral("FavoriteTable")));
}

void BaseUtils::initCustomizeData(const QVariant& seed) { this->seed(Store::Customize, seed); }
void BaseUtils::initFavoriteData(const QVariant& seed) { this->seed(Store::Favorite, seed); }

void BaseUtils::seed(Store store, const QVariant& seedTable)
{
    (store == Store::Customize ? m_customizeSeed : m_favoriteSeed) = seedTable;
    const QString path = pathOf(store);
    const bool exists = QFile::exists(path);
    const bool current = m_defaults.string(kVersionKey) == QLatin1String(kVersionText);
    // There are four cases. A current, existing file is kept when readable and well laid out;
    // otherwise it is moved aside as damaged and rewritten. An invalid seed writes nothing in the
    // remaining cases. An outdated existing file is moved aside as replaced. A missing file is
    // simply written.
    if (exists && current) {
        // The user's file stays, unless it cannot be used any more.
        QString why;
        const QVariant table = PropertyList::read(path, PropertyList::Root::Dictionary, &why);
        if (table.isValid() && hasStoreLayout(table.toMap(), store == Store::Customize, &why))
            return;
        // Without a seed a damaged file is left where it is, since nothing could take its place.
        if (!seedTable.isValid())
            return;
        // why holds either the read error or the layout failure reported by hasStoreLayout.
        PropertyList::logReadFailure(why);
        keepAside(path, QStringLiteral("damaged"));
    } else if (!seedTable.isValid()) {
        return;
    } else if (exists) {
        keepAside(path, QStringLiteral("replaced"));
    }
    QString error;
    // A failed write is only logged. readStore() later finds the file missing and returns the
    // unusable read result.
    if (!PropertyList::write(path, seedTable, &error))
        qCWarning(lcCatalogue).noquote() << QStringLiteral("Could not seed %1: %2").arg(path, error);
}

QVariant BaseUtils::readStore(Store store)
{
    const QString path = pathOf(store);
    QString why;
    QVariant table = PropertyList::read(path, PropertyList::Root::Dictionary, &why);
    const bool custom = store == Store::Customize;
    if (table.isValid() && hasStoreLayout(table.toMap(), custom, &why))
        return table;
    // The failure is logged even when the file is simply missing.
    PropertyList::logReadFailure(why);
    // A file that is there but unusable is kept aside and replaced by the seed, so the user
    // can go on adding tunings and favourites; a missing file waits for the next start.
    const QVariant& seedTable = custom ? m_customizeSeed : m_favoriteSeed;
    // A missing file is not recreated here, so customizeData() gives an empty dictionary until the
    // next start seeds it.
    if (!QFile::exists(path) || !seedTable.isValid())
        return table;
    // A damaged file that could not be moved aside is never overwritten.
    if (!keepAside(path, QStringLiteral("damaged")))
        return table;
    // The write result is ignored. The seed is returned either way, so this caller still gets a
    // usable layout.
    PropertyList::write(path, seedTable);
    return seedTable;
}

QVariantMap& BaseUtils::customizeData()
{
    // The member is reassigned on every call, so unsaved edits made through an earlier reference
    // are lost. The returned reference stays valid because it refers to a member.
    m_customizeData = readStore(Store::Customize).toMap();
    return m_customizeData;
}

QVariantMap& BaseUtils::favoriteData()
{
    // The table is held after the first valid read. An invalid read leaves m_favoriteHeld false,
    // so the next call tries the file again.
    if (!m_favoriteHeld) {
        const QVariant table = readStore(Store::Favorite);
        m_favoriteData = table.toMap();
        m_favoriteHeld = table.isValid();
    }
    return m_favoriteData;
}

void BaseUtils::setFavoriteData(const QVariantMap& table)
{
    m_favoriteData = table;
    // This marks the table as held, so favoriteData() will not reread the file over it. The file
    // itself is not written here.
    m_favoriteHeld = true;
}

void BaseUtils::saveCustomizeData(const QVariantMap& table)
{
    QString error;
    // The held custom dictionary is left as it is; the next customizeData() call rereads the file
    // just written.
    if (!PropertyList::write(customizePath(), table, &error))
        qCWarning(lcCatalogue).noquote() << QStringLiteral("Could not save the custom tunings: %1").arg(error);
}

void BaseUtils::saveFavoriteData(const QVariantMap& table)
{
    QString error;
    if (!PropertyList::write(favoritePath(), table, &error))
        qCWarning(lcCatalogue).noquote() << QStringLiteral("Could not save the favourites: %1").arg(error);
}

QVariantList BaseUtils::modes() const { return m_data.value(QStringLiteral("modes")).toList(); }
QVariantList BaseUtils::tunings() const { return m_data.value(QStringLiteral("tunings")).toList(); }
// cusModes() and cusTunings() each reread the custom file through customizeData().
QVariantList BaseUtils::cusModes() { return customizeData().value(QStringLiteral("modes")).toList(); }
QVariantList BaseUtils::cusTunings() { return customizeData().value(QStringLiteral("tunings")).toList(); }
// This uses the held favourites, reading the file only while none is held.
QVariantList BaseUtils::favorites() { return favoriteData().value(QStringLiteral("favorites")).toList(); }
QVariantList BaseUtils::strings() const { return m_stringData.value(QStringLiteral("Strings")).toList(); }
QVariantList BaseUtils::stringsDetail() const
{
    return m_stringData.value(QStringLiteral("StringsDetail")).toList();
}

QList<TuningSection> BaseUtils::presetSections() const
{
    // The presets are decoded again on every call.
    return TuningCatalogue::decodeSections(modes(), tunings());
}

QList<TuningSection> BaseUtils::customSections()
{
    // One read supplies both lists, so titles and sections come from the same file. Calling
    // cusModes() and cusTunings() would read it twice.
    const QVariantMap table = customizeData();
    return TuningCatalogue::decodeSections(table.value(QStringLiteral("modes")).toList(),
                                           table.value(QStringLiteral("tunings")).toList());
}

QList<FavoriteEntry> BaseUtils::favoriteEntries()
{
    // Favourites are checked only against the preset sections, never against the custom ones.
    return TuningCatalogue::decodeFavorites(favorites(), presetSections());
}
