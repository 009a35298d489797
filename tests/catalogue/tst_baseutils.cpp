// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppHome.h"
#include "BaseUtils.h"
#include "DefaultsStore.h"
#include "PropertyList.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Name of the user's custom tunings file. cusPath() puts it in the home's Documents directory, and
// backups of it get a suffix after this name.
const QString kCus = QStringLiteral("mCusTuningTable.plist");
const QString kFav = QStringLiteral("mFavTuningTable.plist");

// One stored tuning record with every key a real row has. Only the name varies, so comparing a
// read-back row with record(name) checks every field at once.
QVariantMap record(const QString& name)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("desc"), QStringLiteral("D2 A2 D3 G3 B3 E4 ")},
            {QStringLiteral("strings"), QStringLiteral("456778")},
            {QStringLiteral("note"), QStringLiteral("DADGBE000000")},
            {QStringLiteral("oct"), QStringLiteral("223334")},
            {QStringLiteral("stringbg"), QStringLiteral("1")}};
}

// A favourite points at a preset by section and row number. The store only keeps the pair.
QVariantMap favorite(int sec, int row) { return {{QStringLiteral("sec"), sec}, {QStringLiteral("row"), row}}; }

// Gives an empty array when the file cannot be opened, so a missing file and an empty file compare
// equal here.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent directory first, because before the first start the Documents directory does
// not exist. QVERIFY in this void helper only returns from the helper, so the calling test goes
// on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Matches backup names such as "mCusTuningTable.plist.damaged-…". kind is "replaced" for files set
// aside by the version rule and "damaged" for unreadable ones.
QStringList backups(const QString& dir, const QString& kind)
{
    return QDir(dir).entryList({QStringLiteral("*.plist.%1-*").arg(kind)}, QDir::Files);
}

} // namespace

// One application home and one preferences file, as a user's machine has; each store()
// call is a fresh start of the program over them.
class TestBaseUtils : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test: a fresh temporary home and preferences file, with defaults already
    // prepared, so each test starts as an ordinary second run.
    void init();
    void cleanup();

    void firstStartSeedsBothFiles();
    void secondStartKeepsTheUserFiles();
    void versionRule_data();
    void versionRule();
    void preparedDefaultsProtectTheUserFiles();
    void saveIsVisibleToTheNextRead();
    void favouritesAreHeldWhileRunning();
    void damagedFileAtStart_data();
    void damagedFileAtStart();
    void damagedFileWhileRunning();
    void missingShippedTables();
    void sharedStoreIsPreparedBeforeLoading();

private:
    // Builds a BaseUtils over the shared preferences and home and loads it. Each call acts as a
    // new process start, and the resources default to the bundled tables.
    std::unique_ptr<BaseUtils> start(const QString& resources = QString::fromLatin1(BaseUtils::kBundleTables));
    QString docs() const { return m_home->path() + QStringLiteral("/Documents"); }
    QString cusPath() const { return docs() + QLatin1Char('/') + kCus; }
    QString favPath() const { return docs() + QLatin1Char('/') + kFav; }
    // The shipped table as a Qt resource: what a reseeded user file must equal.
    QVariant seed(const QString& name) const
    {
        return PropertyList::read(QStringLiteral(":/tables/%1.plist").arg(name), PropertyList::Root::Dictionary);
    }

    // Owns the temporary home. The preferences file lives inside it.
    std::unique_ptr<QTemporaryDir> m_home;
    // The store made by start() holds a reference to this, so a store must be destroyed before
    // cleanup() resets it.
    std::unique_ptr<DefaultsStore> m_defaults;
};

void TestBaseUtils::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<DefaultsStore>(m_home->filePath(QStringLiteral("prefs.ini")));
    // Writes the current "version" key, so start() treats the user files as current unless a test
    // changes the key.
    BaseUtils::prepareDefaults(*m_defaults);
}

void TestBaseUtils::cleanup()
{
    // The preferences go first because their file is inside the home directory removed next.
    m_defaults.reset();
    m_home.reset();
}

std::unique_ptr<BaseUtils> TestBaseUtils::start(const QString& resources)
{
    // No file exists yet in a fresh home, so loadPList() is where the seeding happens.
    auto store = std::make_unique<BaseUtils>(*m_defaults, m_home->path(), resources);
    store->loadPList();
    return store;
}

void TestBaseUtils::firstStartSeedsBothFiles()
{
    QVERIFY(!QFile::exists(cusPath()));
    auto store = start();
    QVERIFY(QFile::exists(cusPath()));
    QVERIFY(QFile::exists(favPath()));
    // The seeded file must be an XML property list, not a binary one.
    QVERIFY(fileBytes(cusPath()).contains("<plist version=\"1.0\">"));

    const QVariantMap cusSeed = seed(QStringLiteral("CustomizeTable")).toMap();
    const QVariantMap favSeed = seed(QStringLiteral("FavoriteTable")).toMap();
    QCOMPARE(store->cusModes(), cusSeed.value(QStringLiteral("modes")).toList());
    QCOMPARE(store->cusTunings(), cusSeed.value(QStringLiteral("tunings")).toList());
    QCOMPARE(store->favorites(), favSeed.value(QStringLiteral("favorites")).toList());
    // Guards the equality above: two empty lists would also compare equal.
    QVERIFY(!store->favorites().isEmpty());
    QCOMPARE(store->modes().size(), store->tunings().size());
    QVERIFY(store->modes().size() > 5);
    // The shipped string table gives five entries, and each has a matching detail.
    QCOMPARE(store->strings().size(), 5);
    QCOMPARE(store->stringsDetail().size(), 5);
    // All three sharing checks are false here.
    QVERIFY(!store->canTwitt() && !store->canWeibo() && !store->canFacebook());
}

void TestBaseUtils::secondStartKeepsTheUserFiles()
{
    // Declared outside the block so the list outlives the first store and can be compared after
    // the restart.
    QVariantList favs;
    {
        // This store is destroyed at the end of the block, before the second start, as on a real
        // restart.
        auto store = start();
        // customizeData() returns a reference, but the nested lists inside QVariants are copies.
        // Each level is copied out, changed and written back.
        QVariantMap& cus = store->customizeData();
        QVariantList sections = cus.value(QStringLiteral("tunings")).toList();
        QVariantList first = sections.value(0).toList();
        first.append(record(QStringLiteral("Mine")));
        sections[0] = first;
        cus[QStringLiteral("tunings")] = sections;
        store->saveCustomizeData(cus);

        // Starring changes the held store in place, then saves it.
        QVariantMap& fav = store->favoriteData();
        favs = fav.value(QStringLiteral("favorites")).toList();
        favs.append(favorite(2, 1));
        fav[QStringLiteral("favorites")] = favs;
        // favorites() shows the in-place edit even before it is saved.
        QCOMPARE(store->favorites(), favs);
        store->saveFavoriteData(fav);
    }
    auto again = start();
    QCOMPARE(again->cusTunings().value(0).toList().last().toMap(), record(QStringLiteral("Mine")));
    QCOMPARE(again->favorites(), favs);
    // No "replaced" backup shows that the current version was accepted and nothing was reseeded.
    QVERIFY(backups(docs(), QStringLiteral("replaced")).isEmpty());
}

void TestBaseUtils::versionRule_data()
{
    // An invalid QVariant in this column means the key is removed from the preferences.
    QTest::addColumn<QVariant>("version");  // invalid: absent
    QTest::addColumn<bool>("reseeded");

    // Only the exact text "1.000000" counts as current. "1.0" and a later version both reseed, so
    // the check is on text, not on value.
    QTest::addRow("current") << QVariant(QStringLiteral("1.000000")) << false;
    QTest::addRow("absent") << QVariant() << true;
    QTest::addRow("other text") << QVariant(QStringLiteral("1.0")) << true;
    QTest::addRow("later version") << QVariant(QStringLiteral("2.000000")) << true;
}

void TestBaseUtils::versionRule()
{
    QFETCH(QVariant, version);
    QFETCH(bool, reseeded);

    const QVariantMap mine{{QStringLiteral("modes"), QVariantList{QStringLiteral("Mine")}},
                           {QStringLiteral("tunings"), QVariantList{QVariantList{record(QStringLiteral("A"))}}}};
    // The user's file differs from the seed, so reseeding can be told apart from keeping it.
    QVERIFY(PropertyList::write(cusPath(), mine));
    const QByteArray before = fileBytes(cusPath());
    if (version.isValid())
        m_defaults->setValue(QStringLiteral("version"), version);
    else
        m_defaults->remove(QStringLiteral("version"));

    // ignoreMessage must be set before the warning is raised, so this comes before start().
    if (reseeded)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Kept .* aside as .*\\.replaced-")));
    auto store = start();
    if (reseeded) {
        QCOMPARE(store->customizeData(), seed(QStringLiteral("CustomizeTable")).toMap());
        // What the user had is kept aside, never deleted.
        const QStringList kept = backups(docs(), QStringLiteral("replaced"));
        QCOMPARE(kept.size(), 1);
        // The backup holds the user's bytes unchanged.
        QCOMPARE(fileBytes(docs() + QLatin1Char('/') + kept.first()), before);
    } else {
        QCOMPARE(store->customizeData(), mine);
        // Nothing was rewritten, not even in another format.
        QCOMPARE(fileBytes(cusPath()), before);
    }
}

void TestBaseUtils::preparedDefaultsProtectTheUserFiles()
{
    // A user with custom tunings whose preferences were lost (or never written, when a tool
    // created the store before the tuner screen ever ran).
    const QVariantMap mine{{QStringLiteral("modes"), QVariantList{QStringLiteral("Mine")}},
                           {QStringLiteral("tunings"), QVariantList{QVariantList{record(QStringLiteral("A"))}}}};
    QVERIFY(PropertyList::write(cusPath(), mine));
    QVERIFY(PropertyList::write(favPath(), QVariantMap{{QStringLiteral("favorites"), QVariantList{favorite(1, 1)}}}));
    // A second preferences file stands for lost preferences. A row set before preparing shows that
    // preparing overwrites it.
    DefaultsStore fresh(m_home->filePath(QStringLiteral("fresh.ini")));
    fresh.setInteger(QStringLiteral("row"), 4);

    // Returns true when it had to write the defaults. With no "version" it sets the selection to
    // row 0, section 0, tab 2.
    QVERIFY(BaseUtils::prepareDefaults(fresh));
    QCOMPARE(fresh.string(QStringLiteral("version")), QStringLiteral("1.000000"));
    QCOMPARE(fresh.integer(QStringLiteral("row")), 0);
    QCOMPARE(fresh.integer(QStringLiteral("section")), 0);
    QCOMPARE(fresh.integer(QStringLiteral("tab")), 2);
    // Once written it stays: a saved selection is not reset again.
    fresh.setInteger(QStringLiteral("row"), 4);
    // Returns false once "version" is present, and leaves the saved row alone.
    QVERIFY(!BaseUtils::prepareDefaults(fresh));
    QCOMPARE(fresh.integer(QStringLiteral("row")), 4);
    // And it is on disk for the next process.
    QCOMPARE(DefaultsStore(fresh.fileName()).string(QStringLiteral("version")), QStringLiteral("1.000000"));

    // Built without a resources argument; with prepared preferences the user's files are loaded as
    // they are.
    BaseUtils store(fresh, m_home->path());
    store.loadPList();
    QCOMPARE(store.customizeData(), mine);
    QCOMPARE(store.favorites(), QVariantList{favorite(1, 1)});
}

void TestBaseUtils::saveIsVisibleToTheNextRead()
{
    auto store = start();
    // A copy, not a reference: only saveCustomizeData() can update the store here.
    QVariantMap cus = store->customizeData();
    cus[QStringLiteral("tunings")] = QVariantList{QVariantList{record(QStringLiteral("One")), record(QStringLiteral("Two"))}};
    store->saveCustomizeData(cus);
    QCOMPARE(store->cusTunings().value(0).toList().size(), 2);
    QCOMPARE(store->cusTunings().value(0).toList().at(1).toMap().value(QStringLiteral("name")), QVariant(QStringLiteral("Two")));

    // A change to the file by anyone shows in the next read as well.
    cus[QStringLiteral("tunings")] = QVariantList{QVariantList{}};
    // Written around the store. The check below only passes if cusTunings() reads the file again
    // instead of a cached copy.
    QVERIFY(PropertyList::write(cusPath(), cus));
    QVERIFY(store->cusTunings().value(0).toList().isEmpty());
}

void TestBaseUtils::favouritesAreHeldWhileRunning()
{
    auto store = start();
    // Favourites come from memory while running, unlike the custom tunings above.
    const QVariantList shown = store->favorites();
    QVERIFY(!shown.isEmpty());
    QVERIFY(QFile::remove(favPath()));
    QCOMPARE(store->favorites(), shown);

    // The next start finds the file missing and seeds it again.
    auto again = start();
    QVERIFY(QFile::exists(favPath()));
    // Reseeded from the shipped favourites, which is what the first start showed.
    QCOMPARE(again->favorites(), shown);
}

void TestBaseUtils::damagedFileAtStart_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");

    // A valid custom file; the truncated row keeps only its first third.
    const QByteArray cusGood = PropertyList::toXml(QVariantMap{
        {QStringLiteral("modes"), QVariantList{QStringLiteral("Mine")}},
        {QStringLiteral("tunings"), QVariantList{QVariantList{record(QStringLiteral("A"))}}}});
    QTest::addRow("custom: empty") << kCus << QByteArray();
    QTest::addRow("custom: truncated") << kCus << cusGood.left(cusGood.size() / 3);
    QTest::addRow("custom: text") << kCus << QByteArray("my tunings\n");
    // The size is given so that all eleven bytes are used, not only those before a zero byte.
    QTest::addRow("custom: binary garbage") << kCus << QByteArray("bplist00\x01\x02\x03", 11);
    // Well-formed XML, but the root is an array where a dictionary is needed.
    QTest::addRow("custom: array root") << kCus << PropertyList::toXml(QVariantList{1, 2});
    // An empty "tunings" list counts as damaged, not as a user with no tunings.
    QTest::addRow("custom: no sections") << kCus
                                         << PropertyList::toXml(QVariantMap{{QStringLiteral("modes"), QVariantList{QStringLiteral("x")}},
                                                                            {QStringLiteral("tunings"), QVariantList{}}});
    QTest::addRow("custom: tunings not a list") << kCus
                                                << PropertyList::toXml(QVariantMap{{QStringLiteral("modes"), QVariantList{QStringLiteral("x")}},
                                                                                   {QStringLiteral("tunings"), QStringLiteral("x")}});
    // Cut off inside the first favourite dictionary.
    QTest::addRow("favourites: truncated") << kFav << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>favorites</key><array><dict>");
    QTest::addRow("favourites: empty") << kFav << QByteArray();
    QTest::addRow("favourites: not a list") << kFav << PropertyList::toXml(QVariantMap{{QStringLiteral("favorites"), 3}});
}

void TestBaseUtils::damagedFileAtStart()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);

    const QString path = docs() + QLatin1Char('/') + file;
    writeBytes(path, bytes);
    // Two warnings are expected in this order: the failed read, then the note that the file was
    // set aside.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to read artical data stuct\\. Error: ")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Kept .* aside as .*\\.damaged-")));
    auto store = start();

    const QStringList kept = backups(docs(), QStringLiteral("damaged"));
    QCOMPARE(kept.size(), 1);
    // The backup name starts with the damaged file's name, so it is clear which table it came
    // from.
    QVERIFY(kept.first().startsWith(file));
    QCOMPARE(fileBytes(docs() + QLatin1Char('/') + kept.first()), bytes);

    // Reseeded and usable again: a save now sticks.
    if (file == kCus) {
        QCOMPARE(store->customizeData(), seed(QStringLiteral("CustomizeTable")).toMap());
    } else {
        QCOMPARE(store->favoriteData(), seed(QStringLiteral("FavoriteTable")).toMap());
        // Edited in place through the reference and saved. The new store from start() then has to
        // find it, which shows the reseeded file can be written.
        QVariantMap& fav = store->favoriteData();
        fav[QStringLiteral("favorites")] = QVariantList{favorite(0, 2)};
        store->saveFavoriteData(fav);
        QCOMPARE(start()->favorites(), QVariantList{favorite(0, 2)});
    }
}

void TestBaseUtils::damagedFileWhileRunning()
{
    auto store = start();
    // The file is damaged after loading. The next read of the custom table finds it.
    writeBytes(cusPath(), QByteArray("<?xml version=\"1.0\"?><plist"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to read artical data stuct\\. Error: ")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Kept .* aside")));
    // Reading finds the damage, sets the file aside and returns the seed's modes.
    QCOMPARE(store->cusModes(), seed(QStringLiteral("CustomizeTable")).toMap().value(QStringLiteral("modes")).toList());
    QCOMPARE(backups(docs(), QStringLiteral("damaged")).size(), 1);
    // The file on disk is reseeded too, not only the value returned.
    QCOMPARE(PropertyList::read(cusPath()), seed(QStringLiteral("CustomizeTable")));

    // A file removed while running is not a damaged one: it reads as empty until next start.
    QVERIFY(QFile::remove(cusPath()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to read artical data stuct\\. Error: no file")));
    // A missing file gives empty tunings and is neither reseeded nor backed up, unlike a damaged
    // one.
    QVERIFY(store->cusTunings().isEmpty());
    QVERIFY(!QFile::exists(cusPath()));
}

void TestBaseUtils::missingShippedTables()
{
    QTemporaryDir resources;  // only the presets are there
    // TuningTable is the only valid shipped table here; StringTable is unreadable, and the other
    // two tables are absent.
    QVERIFY(QFile::copy(QStringLiteral(":/tables/TuningTable.plist"), resources.filePath(QStringLiteral("TuningTable.plist"))));
    writeBytes(resources.filePath(QStringLiteral("StringTable.plist")), QByteArray("not a table"));

    // One warning for each table that cannot be read, matched by the table's name in the message.
    for (const char* table : {"StringTable", "CustomizeTable", "FavoriteTable"})
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to read artical data stuct\\. Error: .*%1").arg(QLatin1String(table))));
    auto store = start(resources.path());
    // The presets still load from the one good table.
    QVERIFY(!store->tunings().isEmpty());
    QVERIFY(store->strings().isEmpty());
    QVERIFY(store->stringsDetail().isEmpty());
    // No seed, no user file.
    QVERIFY(!QFile::exists(cusPath()));
    QVERIFY(!QFile::exists(favPath()));
    // Reading favourites goes to the user's file, which was never seeded, and warns that there is
    // no file.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to read artical data stuct\\. Error: no file")));
    QVERIFY(store->favorites().isEmpty());
}

void TestBaseUtils::sharedStoreIsPreparedBeforeLoading()
{
    // The process-wide store over an overridden home whose preferences hold no "version":
    // creating it must not replace the user's files.
    AppHome::setOverride(m_home->path());
    const QVariantMap mine{{QStringLiteral("modes"), QVariantList{QStringLiteral("Mine")}},
                           {QStringLiteral("tunings"), QVariantList{QVariantList{record(QStringLiteral("Kept"))}}}};
    QVERIFY(PropertyList::write(cusPath(), mine));
    QVERIFY(!DefaultsStore::standard().contains(QStringLiteral("version")));

    BaseUtils& shared = BaseUtils::sharedBaseUtils();
    // Every call returns the same instance.
    QCOMPARE(&shared, &BaseUtils::sharedBaseUtils());
    // The user's tunings survive, and "version" is written below, so the shared store prepared the
    // defaults before it loaded.
    QCOMPARE(BaseUtils::getCusTunings(), mine.value(QStringLiteral("tunings")).toList());
    QCOMPARE(DefaultsStore::standard().string(QStringLiteral("version")), QStringLiteral("1.000000"));
    QVERIFY(!BaseUtils::getTunings().isEmpty());
    QVERIFY(!BaseUtils::getFavorites().isEmpty());
    QCOMPARE(BaseUtils::getModes().size(), BaseUtils::getTunings().size());
    QCOMPARE(BaseUtils::getStrings().size(), BaseUtils::getStringsDetail().size());
    // Clears the override so later code does not use this temporary home.
    AppHome::setOverride(QString());
}

QTEST_GUILESS_MAIN(TestBaseUtils)
#include "tst_baseutils.moc"
