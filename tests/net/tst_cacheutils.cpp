// SPDX-License-Identifier: GPL-3.0-or-later
// The validator cache file: what reads as empty, what is stored, and where the app keeps it.
#include "AppHome.h"
#include "CacheUtils.h"
#include "PropertyList.h"
#include "TestServers.h"

#include <QTemporaryDir>
#include <QtTest>

class CacheUtilsTest : public QObject {
    Q_OBJECT

private slots:
    // An unreadable, empty, non-plist or non-dictionary file reads as an empty map. From a
    // dictionary, only short string values without CR/LF survive: the number, nested map, list,
    // CRLF string and 257-character string are all dropped.
    void loadsWhatIsThere_data()
    {
        QTest::addColumn<QByteArray>("file");  // "<absent>": no file
        QTest::addColumn<QVariantMap>("expected");

        const QVariantMap both{{"http://127.0.0.1/x", "Tue, 01 Dec 2026 10:00:00 GMT"}, {"k", "v"}};
        QTest::addRow("missing file") << QByteArray("<absent>") << QVariantMap();
        QTest::addRow("empty file") << QByteArray() << QVariantMap();
        // The length is given explicitly so the leading NUL bytes stay in the array.
        QTest::addRow("not a property list") << QByteArray("\x00\x01garbage<plist", 14) << QVariantMap();
        QTest::addRow("array root") << PropertyList::toXml(QVariantList{"a", "b"}) << QVariantMap();
        QTest::addRow("XML dictionary") << PropertyList::toXml(both) << both;
        QTest::addRow("binary dictionary") << PropertyList::toBinary(both) << both;
        QTest::addRow("values no header could carry dropped")
            << PropertyList::toXml(QVariantMap{{"k", "v"}, {"n", 3}, {"d", QVariantMap{{"x", "y"}}}, {"l", QVariantList{"z"}},
                                               {"crlf", "a\r\nInjected: 1"}, {"long", QString(257, 'x')}})
            << QVariantMap{{"k", "v"}};
    }

    // data() yields string pairs, copied into a QVariantMap to compare with the row. getETag gives
    // "000" for an unknown key whatever the file held.
    void loadsWhatIsThere()
    {
        QFETCH(QByteArray, file);
        QFETCH(QVariantMap, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("cache.plist");
        // The marker row writes nothing, so the cache opens a path with no file.
        if (file != "<absent>")
            QVERIFY(writeFile(path, file));
        CacheUtils cache(path);
        QVariantMap got;
        const QMap<QString, QString> data = cache.data();
        for (auto it = data.cbegin(); it != data.cend(); ++it)
            got.insert(it.key(), it.value());
        QCOMPARE(got, expected);
        QCOMPARE(cache.getETag("missing key"), QStringLiteral("000"));
    }

    // Values go in verbatim and the file is rewritten whole, as XML; an absent or empty key or
    // value changes nothing (not even the file); values that could not go back out as a
    // header are refused.
    void updatesAndRemoves()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("cache.plist");
        CacheUtils cache(path);
        // The empty value, empty key, CRLF, 300-character and non-ASCII values are each refused.
        // The missing file afterwards shows none of them triggered a save.
        cache.updateETag("k", QString());
        cache.updateETag(QString(), "v");
        cache.updateETag("k", "line\r\nInjected: yes");
        cache.updateETag("k", QString(300, 'x'));
        cache.updateETag("k", QStringLiteral("caf\u00e9"));
        QVERIFY(!QFile::exists(path));

        // Surrounding spaces and the semicolon must survive, since values are stored verbatim
        // rather than parsed as dates.
        const QString date = QStringLiteral("  Tue, 01 Dec 2026 10:00:00 GMT; odd but kept ");
        cache.updateETag("http://127.0.0.1/a", date);
        cache.updateETag("http://127.0.0.1/b", "\"etag-like\"");
        QVERIFY(fileState(path).startsWith("<?xml"));
        // A second instance on the same path reads from disk, so this checks what was saved, not
        // what is in memory.
        CacheUtils reread(path);
        QCOMPARE(reread.getETag("http://127.0.0.1/a"), date);
        QCOMPARE(reread.getETag("http://127.0.0.1/b"), QStringLiteral("\"etag-like\""));

        // Removing a key that was never stored is harmless. A fresh reader then sees only b, so
        // the removal was written out.
        reread.removeCache({"http://127.0.0.1/a", "never stored"});
        QCOMPARE(CacheUtils(path).data(), (QMap<QString, QString>{{"http://127.0.0.1/b", "\"etag-like\""}}));
    }

    void unwritableFileReportsFailure()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("file"), "x"));
        // A path component is a regular file, so no write can succeed.
        CacheUtils cache(dir.filePath("file/cache.plist"));  // its folder is a file
        // Registered before updateETag because that call already tries to save and warns. QTest
        // fails the test if the expected warning never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Could not save the validator cache"));
        cache.updateETag("k", "v");
        QVERIFY(!cache.save());
        QCOMPARE(cache.getETag("k"), QStringLiteral("v"));  // kept in memory for this run
    }

    void currentLivesInTheHomesDocuments()
    {
        QTemporaryDir home;
        // Points the app home at the temporary folder; it is cleared at the end so later tests use
        // the default home.
        AppHome::setOverride(home.path());
        QVERIFY(writeFile(AppHome::documentPath("cache.plist"), PropertyList::toXml(QVariantMap{{"u", "stored"}})));
        // The file is written before this call so the cache finds it. Repeated calls must return
        // the same instance.
        CacheUtils* cache = CacheUtils::current();
        QCOMPARE(cache, CacheUtils::current());
        QCOMPARE(cache->filePath(), home.path() + "/Documents/cache.plist");
        QCOMPARE(cache->getETag("u"), QStringLiteral("stored"));
        AppHome::setOverride(QString());
    }
};

// The cache tests need no GUI application object.
QTEST_GUILESS_MAIN(CacheUtilsTest)
#include "tst_cacheutils.moc"
