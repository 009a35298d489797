// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppHome.h"
#include "DefaultsStore.h"

#include <QTemporaryDir>
#include <QtTest>

#include <vector>

// These tests change the process-wide home override and the TAVRIN_HOME variable. Each test that
// does so clears the override again at its end, so the next test starts with none.
class TestDefaults : public QObject
{
    Q_OBJECT

private slots:
    void valuesSurviveAFlush();
    void absentAndForeignValues();
    void homeOption_data();
    void homeOption();
    void homePrecedence();
    void standardStoreLivesUnderAnOverriddenHome();
    void unusableHome_data();
    void unusableHome();
};

// One store writes and flushes. The inner scope destroys it before a second store opens the same
// file, so the reads go through the file. "tab" is stored with setValue as an int and read back
// with integer.
void TestDefaults::valuesSurviveAFlush()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("defaults.ini"));
    {
        DefaultsStore store(file);
        store.setString(QStringLiteral("version"), QStringLiteral("1.000000"));
        store.setInteger(QStringLiteral("row"), -3);
        store.setNumber(QStringLiteral("level"), 0.25);
        store.setBoolean(QStringLiteral("showed"), true);
        store.setValue(QStringLiteral("tab"), 2);
        QVERIFY(store.flush());
    }
    DefaultsStore again(file);
    QCOMPARE(again.string(QStringLiteral("version")), QStringLiteral("1.000000"));
    QCOMPARE(again.integer(QStringLiteral("row")), -3);
    QCOMPARE(again.number(QStringLiteral("level")), 0.25);
    QCOMPARE(again.boolean(QStringLiteral("showed")), true);
    QCOMPARE(again.integer(QStringLiteral("tab")), 2);
    // remove is checked on the store in memory, with no flush.
    again.remove(QStringLiteral("tab"));
    QVERIFY(!again.contains(QStringLiteral("tab")));
}

// An absent key is expected to read as an invalid variant, an empty string, 0, 0.0 or false,
// depending on the getter.
void TestDefaults::absentAndForeignValues()
{
    QTemporaryDir dir;
    DefaultsStore store(dir.filePath(QStringLiteral("defaults.ini")));
    QVERIFY(!store.value(QStringLiteral("version")).isValid());
    QCOMPARE(store.string(QStringLiteral("version")), QString());
    QCOMPARE(store.integer(QStringLiteral("row")), 0);
    QCOMPARE(store.number(QStringLiteral("row")), 0.0);
    QCOMPARE(store.boolean(QStringLiteral("showed")), false);

    // The typed getters are expected to convert stored text: "seven" reads as integer 0, "2.0" as
    // 2, and "false" as false.
    store.setString(QStringLiteral("row"), QStringLiteral("seven"));
    QCOMPARE(store.integer(QStringLiteral("row")), 0);
    store.setString(QStringLiteral("tab"), QStringLiteral("2.0"));
    QCOMPARE(store.integer(QStringLiteral("tab")), 2);
    store.setString(QStringLiteral("showed"), QStringLiteral("false"));
    QCOMPARE(store.boolean(QStringLiteral("showed")), false);
}

// The trailing slash in "--home=/tmp/h2/" is expected to be dropped. The last row checks that
// argv[0] is never read as an option, even when it looks like one.
void TestDefaults::homeOption_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("home");  // empty: no override

    QTest::addRow("separate value") << QStringList{"tunings", "--home", "/tmp/h1", "--json"} << true
                                    << QStringList{"tunings", "--json"} << "/tmp/h1";
    QTest::addRow("joined value") << QStringList{"tunings", "--json", "--home=/tmp/h2/"} << true
                                  << QStringList{"tunings", "--json"} << "/tmp/h2";
    QTest::addRow("absent") << QStringList{"tunings", "--json"} << true << QStringList{"tunings", "--json"}
                            << "";
    QTest::addRow("no value") << QStringList{"tunings", "--home"} << false << QStringList{"tunings"} << "";
    QTest::addRow("empty joined value") << QStringList{"tunings", "--home="} << false << QStringList{"tunings"}
                                        << "";
    QTest::addRow("command name is never an option") << QStringList{"--home", "x"} << true
                                                     << QStringList{"--home", "x"} << "";
}

void TestDefaults::homeOption()
{
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    QFETCH(QStringList, left);
    QFETCH(QString, home);

    // Clears the override so that a row without --home cannot see the home of an earlier row.
    AppHome::setOverride(QString());
    std::vector<QByteArray> storage;
    for (const QString& a : args)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    int argc = int(args.size());

    QString error;
    // takeHomeOption is expected to remove the option in place and lower argc. A failure must set
    // a message, and a success must leave it empty.
    QCOMPARE(AppHome::takeHomeOption(argc, argv.data(), &error), ok);
    QCOMPARE(error.isEmpty(), ok);
    QStringList rest;
    for (int i = 0; i < argc; ++i)
        rest << QString::fromLocal8Bit(argv[size_t(i)]);
    QCOMPARE(rest, left);
    QCOMPARE(argv[size_t(argc)], nullptr);
    // An empty home column means that row checks no path.
    if (!home.isEmpty())
        QCOMPARE(AppHome::path(), home);
    AppHome::setOverride(QString());
}

// The order of precedence checked is: the default when neither is set, then TAVRIN_HOME over the
// default, then setOverride over the variable. The variable is unset again at the end.
void TestDefaults::homePrecedence()
{
    QTemporaryDir env, option;
    AppHome::setOverride(QString());
    qunsetenv("TAVRIN_HOME");
    QVERIFY(!AppHome::isOverridden());
    QVERIFY(!AppHome::path().isEmpty());

    qputenv("TAVRIN_HOME", env.path().toLocal8Bit());
    QCOMPARE(AppHome::path(), env.path());
    QCOMPARE(AppHome::documentPath(QStringLiteral("mFavTuningTable.plist")),
             env.path() + QStringLiteral("/Documents/mFavTuningTable.plist"));
    // documentPath is expected to create the Documents folder as it builds the path.
    QVERIFY(QFileInfo(env.path() + QStringLiteral("/Documents")).isDir());

    AppHome::setOverride(option.path());
    QCOMPARE(AppHome::path(), option.path());
    AppHome::setOverride(QString());
    qunsetenv("TAVRIN_HOME");
}

// A store made without a file name is expected at HOME/Preferences/defaults.ini, and the file is
// checked only after a flush.
void TestDefaults::standardStoreLivesUnderAnOverriddenHome()
{
    QTemporaryDir home;
    AppHome::setOverride(home.path());
    DefaultsStore store;
    store.setString(QStringLiteral("version"), QStringLiteral("1.000000"));
    QVERIFY(store.flush());
    QCOMPARE(store.fileName(), home.path() + QStringLiteral("/Preferences/defaults.ini"));
    QVERIFY(QFile::exists(store.fileName()));
    AppHome::setOverride(QString());
}

// Layout items are separated by ";" and written as "dir:PATH" or "file:PATH", relative to the
// temporary folder. They are created in order, so "dir:h;file:h/Documents" makes the folder before
// the file inside it.
void TestDefaults::unusableHome_data()
{
    QTest::addColumn<QString>("layout");  // what exists under the temporary folder
    QTest::addColumn<QString>("home");    // the home, relative to it
    QTest::addColumn<QString>("problem"); // empty: usable

    QTest::addRow("existing folder") << "dir:h" << "h" << "";
    QTest::addRow("missing folder is created") << "" << "new/h" << "";
    QTest::addRow("a file") << "file:h" << "h" << "is a file, not a folder";
    QTest::addRow("under a file") << "file:f" << "f/h" << "cannot be created";
    QTest::addRow("Documents is a file") << "dir:h;file:h/Documents" << "h" << "Documents is a file";
}

void TestDefaults::unusableHome()
{
    QFETCH(QString, layout);
    QFETCH(QString, home);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    for (const QString& item : layout.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The text after the first colon is the relative path; any item that does not start with
        // "dir:" becomes an empty file.
        const QString path = dir.filePath(item.section(QLatin1Char(':'), 1));
        if (item.startsWith(QStringLiteral("dir:"))) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    AppHome::setOverride(dir.filePath(home));
    QString error;
    QCOMPARE(AppHome::ensureUsable(&error), problem.isEmpty());
    if (problem.isEmpty()) {
        // A home such as "new/h" must exist afterwards, with its missing parent created too.
        QVERIFY(QFileInfo(dir.filePath(home)).isDir());
    } else {
        QVERIFY2(error.contains(problem), qPrintable(error));
        // The error must name the first part of the home. For "f/h" that is the path of "f", the
        // file that blocks the folder.
        QVERIFY2(error.contains(dir.filePath(home.section(QLatin1Char('/'), 0, 0))), qPrintable(error));
    }
    AppHome::setOverride(QString());
}

QTEST_GUILESS_MAIN(TestDefaults)
#include "tst_defaults.moc"
