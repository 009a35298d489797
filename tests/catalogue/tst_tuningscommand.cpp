// SPDX-License-Identifier: GPL-3.0-or-later
// The tunings command, run as a user would: it lists the catalogue and never wipes the
// user's custom tunings or favourites, whatever state the preferences are in.
#include "PropertyList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Outcome of one command run. exitCode stays -1 if the process timed out or never started.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the built tuner binary with "tunings" as its first argument and captures both output
// streams. TAVRIN_HOME is removed from the environment so that only a --home argument picks the
// home folder. If the process does not finish within 30 seconds, the default Run is returned, and
// every exit-code check then fails.
Run tunings(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TAVRIN_HOME"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TAVRIN_TUNER_PATH), QStringList{QStringLiteral("tunings")} + args);
    if (!p.waitForFinished(30000))
        return {};
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace

class TestTuningsCommand : public QObject
{
    Q_OBJECT

private slots:
    void listsTheCatalogue();
    void keepsUserFilesWithoutPreferences();
    void marksWhatItCannotUse();
    void arguments_data();
    void arguments();
};

void TestTuningsCommand::listsTheCatalogue()
{
    // Starts from an empty home folder. The command must still list the shipped presets and create
    // the custom and favourites files under Documents.
    QTemporaryDir home;
    const Run run = tunings({QStringLiteral("--home"), home.path()});
    QCOMPARE(run.exitCode, 0);
    // The text output nests each family and its tunings under a section heading by indentation.
    QVERIFY(run.out.contains("Presets\n  Guitar\n    Standard"));
    QVERIFY(run.out.contains("E2 A2 D3 G3 B3 E4"));
    QVERIFY(run.out.contains("Custom tunings\n"));
    // The seeded favourites must contain the Guitar Standard preset.
    QVERIFY(run.out.contains("Favourites\n  Standard (Guitar)"));
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("Documents/mCusTuningTable.plist"))));
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("Documents/mFavTuningTable.plist"))));
}

void TestTuningsCommand::keepsUserFilesWithoutPreferences()
{
    QTemporaryDir home;
    // The first run seeds the home folder using the --home=DIR form; later runs use the
    // two-argument form.
    QCOMPARE(tunings({QStringLiteral("--home=") + home.path()}).exitCode, 0);

    // The user's own tuning and stars, then the preferences lost.
    const QVariantMap mine{{QStringLiteral("name"), QStringLiteral("Slide Open G")},
                           {QStringLiteral("desc"), QStringLiteral("D2 G2 D3 G3 B3 D4 ")},
                           {QStringLiteral("strings"), QStringLiteral("457778")},
                           {QStringLiteral("note"), QStringLiteral("DGDGBD000000")},
                           {QStringLiteral("oct"), QStringLiteral("223334")},
                           {QStringLiteral("stringbg"), QStringLiteral("1")}};
    const QString cus = home.filePath(QStringLiteral("Documents/mCusTuningTable.plist"));
    const QString fav = home.filePath(QStringLiteral("Documents/mFavTuningTable.plist"));
    // Overwrites the seeded files with one custom tuning and two stars. One star is section 3 row
    // 0 of the presets; the other is section 99, which does not exist.
    QVERIFY(PropertyList::write(cus, QVariantMap{{QStringLiteral("modes"), QVariantList{QStringLiteral("Custom Tunings")}},
                                                 {QStringLiteral("tunings"), QVariantList{QVariantList{mine}}}}));
    QVERIFY(PropertyList::write(fav, QVariantMap{{QStringLiteral("favorites"),
                                                  QVariantList{QVariantMap{{QStringLiteral("sec"), 3}, {QStringLiteral("row"), 0}},
                                                               QVariantMap{{QStringLiteral("sec"), 99}, {QStringLiteral("row"), 0}}}}}));
    // Deleting the whole Preferences folder checks that lost preferences do not lead the command
    // to reseed the files under Documents.
    QVERIFY(QDir(home.filePath(QStringLiteral("Preferences"))).removeRecursively());

    // --json gives one object holding the home path, custom sections, favourites, preset families
    // and string counts.
    const Run run = tunings({QStringLiteral("--json"), QStringLiteral("--home"), home.path()});
    QCOMPARE(run.exitCode, 0);
    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(run.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(doc.value(QStringLiteral("home")).toString(), home.path());

    const QJsonObject custom = doc.value(QStringLiteral("custom")).toArray().at(0).toObject();
    QCOMPARE(custom.value(QStringLiteral("tunings")).toArray().at(0).toObject().value(QStringLiteral("name")).toString(),
             QStringLiteral("Slide Open G"));
    // The sixth note of the user's tuning must come back as D4.
    QCOMPARE(custom.value(QStringLiteral("tunings")).toArray().at(0).toObject().value(QStringLiteral("notes")).toArray().at(5).toString(),
             QStringLiteral("D4"));

    const QJsonArray favorites = doc.value(QStringLiteral("favorites")).toArray();
    QCOMPARE(favorites.size(), 2);
    // Section 3 row 0 of the shipped presets resolves to Bass Standard. The star pointing to
    // section 99 stays in the list and is flagged missing instead of being dropped.
    QCOMPARE(favorites.at(0).toObject().value(QStringLiteral("tuning")).toObject().value(QStringLiteral("name")).toString(),
             QStringLiteral("Bass Standard"));
    QVERIFY(favorites.at(1).toObject().value(QStringLiteral("missing")).toBool());

    const QJsonObject guitar = doc.value(QStringLiteral("presets")).toArray().at(0).toObject();
    QCOMPARE(guitar.value(QStringLiteral("family")).toString(), QStringLiteral("Guitar"));
    QCOMPARE(guitar.value(QStringLiteral("tunings")).toArray().at(0).toObject().value(QStringLiteral("notes")).toArray(),
             (QJsonArray{"E2", "A2", "D3", "G3", "B3", "E4"}));
    QCOMPARE(doc.value(QStringLiteral("stringCounts")).toArray().size(), 5);

    // Nothing was replaced or set aside.
    QCOMPARE(QDir(home.filePath(QStringLiteral("Documents"))).entryList(QDir::Files).size(), 2);
}

void TestTuningsCommand::marksWhatItCannotUse()
{
    QTemporaryDir home;
    QCOMPARE(tunings({QStringLiteral("--home"), home.path()}).exitCode, 0);
    // Builds a four-string record that differs only in name and note. The note field holds four
    // letters followed by four sharp flags.
    auto record = [](const QString& name, const QString& note) {
        return QVariantMap{{QStringLiteral("name"), name},
                           {QStringLiteral("desc"), QStringLiteral("E2 A2 D3 G3 ")},
                           {QStringLiteral("strings"), QStringLiteral("4567")},
                           {QStringLiteral("note"), note},
                           {QStringLiteral("oct"), QStringLiteral("2233")},
                           {QStringLiteral("stringbg"), QStringLiteral("1")}};
    };
    // Three custom records: one valid, one whose last flag makes string 3 a B sharp, and one whose
    // name is a million characters long.
    const QVariantList mine{record(QStringLiteral("Good Four"), QStringLiteral("EADG0000")),
                            record(QStringLiteral("Sharp B"), QStringLiteral("EADB0001")),
                            record(QString(1000000, QLatin1Char('x')), QStringLiteral("EADG0000"))};
    auto fav = [](const QVariant& sec, const QVariant& row) {
        return QVariantMap{{QStringLiteral("sec"), sec}, {QStringLiteral("row"), row}};
    };
    QVERIFY(PropertyList::write(home.filePath(QStringLiteral("Documents/mCusTuningTable.plist")),
                                QVariantMap{{QStringLiteral("modes"), QVariantList{QStringLiteral("Mine")}},
                                            {QStringLiteral("tunings"), QVariantList{QVariant(mine)}}}));
    // The first star has sec stored as text and the second has row 0.5, so only the third, section
    // 0 row 0, is a well-formed star.
    QVERIFY(PropertyList::write(home.filePath(QStringLiteral("Documents/mFavTuningTable.plist")),
                                QVariantMap{{QStringLiteral("favorites"),
                                             QVariantList{fav(QStringLiteral("0"), 0), fav(0, 0.5), fav(0, 0)}}}));

    const Run run = tunings({QStringLiteral("--home"), home.path()});
    QCOMPARE(run.exitCode, 0);
    const QString out = QString::fromUtf8(run.out);
    QVERIFY2(out.contains(QStringLiteral("Good Four")), run.out.constData());
    // An unusable record is still listed with its reason, with the name padded to a fixed column.
    QVERIFY(out.contains(QStringLiteral("Sharp B                          (not usable: string 3 is B sharp)")));
    QVERIFY(out.contains(QStringLiteral("(not usable: \"name\" is longer than 256 characters)")));
    // Bounds the output so the million-character name cannot come through whole.
    QVERIFY(out.size() < 10000);  // the long name is cut for display
    // Entries that are not whole numbers are ignored, not read as the first preset.
    QCOMPARE(out.count(QStringLiteral("Standard (Guitar)")), 1);
    QVERIFY(out.contains(QStringLiteral("(ignored: entry 0:")));
    QVERIFY(out.contains(QStringLiteral("(ignored: entry 1:")));
    // The user's file is kept as it is.
    QCOMPARE(QDir(home.filePath(QStringLiteral("Documents"))).entryList(QDir::Files).size(), 2);
}

// Each row gives the arguments after "tunings", the expected exit code, and text that stdout and
// stderr must contain. Exit code 2 marks a usage error.
void TestTuningsCommand::arguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("stderrHas");

    // An empty expectation matches any output, because every byte array contains the empty string.
    QTest::addRow("help") << QStringList{"--help"} << 0 << "Usage: tavrin-tuner tunings" << "";
    QTest::addRow("home without a folder") << QStringList{"--home"} << 2 << "" << "--home needs a directory";
    QTest::addRow("unknown option") << QStringList{"--xml"} << 2 << "" << "unknown argument '--xml'";
}

void TestTuningsCommand::arguments()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutHas);
    QFETCH(QString, stderrHas);

    const Run run = tunings(args);
    QCOMPARE(run.exitCode, exitCode);
    // On failure the captured stream is printed, so the message shows what the command actually
    // wrote.
    QVERIFY2(run.out.contains(stdoutHas.toUtf8()), run.out.constData());
    QVERIFY2(run.err.contains(stderrHas.toUtf8()), run.err.constData());
}

QTEST_GUILESS_MAIN(TestTuningsCommand)
#include "tst_tuningscommand.moc"
