// SPDX-License-Identifier: GPL-3.0-or-later
#include "PropertyList.h"

#include <QDateTime>
#include <QPoint>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <limits>

namespace {

// Arrays nested inside each other, deeper than any stack could follow them one call a level.
QByteArray deepXml(int depth)
{
    // With depth 3 the body is <array><array><array></array></array></array>, so the value read is
    // three lists nested inside each other, the innermost one empty.
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(depth)
        + QByteArray("</array>").repeated(depth) + "</plist>";
}

// Lays out a binary list by hand: the "bplist00" header, the objects, a table of four-byte
// offsets, then the 32-byte trailer. Object 0 is the root because the trailer's top-object field
// stays zero.
QByteArray deepBinary(int depth)
{
    // Object i is an array holding object i + 1; four-byte references and offsets.
    const auto be32 = [](QByteArray& out, quint32 v) {
        // Big-endian, most significant byte first: 0x0102 becomes 00 00 01 02.
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((v >> shift) & 0xFF));
    };
    QByteArray out("bplist00");
    QList<quint32> offsets;
    for (int i = 0; i < depth; ++i) {
        // The offset is taken before the object is appended, so it points at the object's marker
        // byte; the first object starts at 8, just past the header.
        offsets.append(quint32(out.size()));
        if (i + 1 < depth) {
            // High nibble A marks an array and low nibble 1 its count, followed by one four-byte
            // reference. Each such object is 5 bytes, so object i starts at 8 + 5i.
            out.append(char(0xA1));
            be32(out, quint32(i + 1));
        } else {
            // An array with count 0 ends the chain and adds one more level without referring to
            // anything.
            out.append(char(0xA0));
        }
    }
    // The offset table starts right after the last object: for depth 3 that is 8 + 5·2 + 1 = 19.
    const quint32 table = quint32(out.size());
    for (quint32 o : offsets)
        be32(out, o);
    // Trailer layout: six unused bytes, offset size at 6, reference size at 7, then three
    // eight-byte big-endian fields (object count, top object, table offset).
    QByteArray trailer(32, '\0');
    trailer[6] = 4;
    trailer[7] = 4;
    QByteArray tail;
    be32(tail, quint32(depth));
    // The count fits in 32 bits, so only the low half (bytes 12–15) of the eight-byte count field
    // is written and the zeros above it stand.
    trailer.replace(12, 4, tail);
    tail.clear();
    be32(tail, table);
    // Same for the table offset: its low four bytes sit at 28–31 of the field at 24–31.
    trailer.replace(28, 4, tail);
    return out + trailer;
}

} // namespace

// QtTest runs each private slot as a test, feeding it every row that the slot of the same name
// with _data added to the end supplies.
class TestPropertyList : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void soundForeignInput();
    void unreadable_data();
    void unreadable();
    void failedReadLogsTheReason();
    void damagedBytesNeverCrash();
    void writesXmlVersion1AndCreatesFolders();
    void failedWriteKeepsThePreviousFile();
    void killedMidSaveLeavesAWholeFile();
};

// Each row is one value that has to come back equal after being written as XML and as binary and
// parsed again.
void TestPropertyList::roundTrip_data()
{
    QTest::addColumn<QVariant>("value");

    const QDateTime when = QDateTime::fromString(QStringLiteral("2026-12-12T10:30:15Z"), Qt::ISODate);
    QTest::addRow("nested tuning table") << QVariant(QVariantMap{
        {QStringLiteral("modes"), QVariantList{QStringLiteral("Guitar"), QStringLiteral("Bass")}},
        {QStringLiteral("tunings"),
         QVariantList{QVariantList{QVariantMap{{QStringLiteral("note"), QStringLiteral("EADGBE000000")},
                                               {QStringLiteral("stringbg"), 1}}},
                      QVariantList{}}}});
    QTest::addRow("text with markup and non-Latin letters")
        << QVariant(QVariantMap{{QStringLiteral("k<&>"), QStringLiteral("E♭ standard — \"ünïcode\" <b>&amp;")}});
    // The 32-bit limits are written as -2147483647 - 1 because the literal 2147483648 does not fit
    // an int. Values past them are qlonglong, covering the full 64-bit range.
    QTest::addRow("integers across the range") << QVariant(QVariantList{
        0, 1, -1, -2147483647 - 1, 2147483647, qlonglong(-2147483649LL), qlonglong(4294967296LL),
        qlonglong(std::numeric_limits<qint64>::min()), qlonglong(std::numeric_limits<qint64>::max())});
    QTest::addRow("reals") << QVariant(QVariantList{0.1, -3.5, 1e300, 440.0});
    QTest::addRow("booleans") << QVariant(QVariantList{true, false});
    QTest::addRow("data with zero bytes") << QVariant(QVariantMap{{QStringLiteral("d"), QByteArray("\0\1\2\xff", 4)}});
    QTest::addRow("date") << QVariant(QVariantMap{{QStringLiteral("when"), when}});
    QTest::addRow("empty containers") << QVariant(QVariantMap{{QStringLiteral("a"), QVariantList{}},
                                                             {QStringLiteral("m"), QVariantMap{}}});
}

// The error text is printed only if a check fails. A writer that fails yields empty XML or bytes
// without the "bplist00" header.
void TestPropertyList::roundTrip()
{
    QFETCH(QVariant, value);
    QString error;
    const QByteArray xml = PropertyList::toXml(value, &error);
    QVERIFY2(!xml.isEmpty(), qPrintable(error));
    QCOMPARE(PropertyList::parse(xml, PropertyList::Root::Any, &error), value);

    const QByteArray binary = PropertyList::toBinary(value, &error);
    QVERIFY2(binary.startsWith("bplist00"), qPrintable(error));
    QCOMPARE(PropertyList::parse(binary, PropertyList::Root::Any, &error), value);
}

void TestPropertyList::soundForeignInput()
{
    // (The nesting guard lets ordinary depths through.)
    QVERIFY(PropertyList::parse(deepXml(100)).isValid());
    QVERIFY(PropertyList::parse(deepBinary(100)).isValid());

    // Files written elsewhere spell negative integers with a minus sign.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
                           "<integer>-5</integer><integer>-9000000000</integer><integer>17</integer>"
                           "</array></plist>";
    // A value beyond 32 bits comes back as qlonglong, while small ones compare equal as int.
    QCOMPARE(PropertyList::parse(xml), QVariant(QVariantList{-5, qlonglong(-9000000000LL), 17}));
    QVERIFY(PropertyList::toXml(QVariantList{-5}).contains("<integer>-5</integer>"));
}

void TestPropertyList::unreadable_data()
{
    // Each row gives the file contents, the expected root kind as an int, and a substring that has
    // to appear in the error.
    QTest::addColumn<QByteArray>("bytes");  // file contents; "<missing>" for no file
    QTest::addColumn<int>("root");
    QTest::addColumn<QString>("reason");

    const QByteArray good = PropertyList::toXml(QVariantMap{{QStringLiteral("favorites"), QVariantList{1, 2}}});
    const QByteArray goodBinary = PropertyList::toBinary(QVariantMap{{QStringLiteral("favorites"), QVariantList{1, 2}}});
    const int dict = int(PropertyList::Root::Dictionary);
    QTest::addRow("missing file") << QByteArray("<missing>") << dict << "no file";
    QTest::addRow("empty file") << QByteArray() << dict << "empty";
    QTest::addRow("truncated XML") << good.left(good.size() / 2) << dict << "XML";
    // (Cut after the root's own closing tag, nothing is lost and the parser accepts it.)
    QTest::addRow("XML cut before the root closes") << good.left(good.lastIndexOf("</dict>")) << dict << "XML";
    QTest::addRow("truncated binary") << goodBinary.left(goodBinary.size() - 10) << dict << "binary";
    QTest::addRow("binary header only") << QByteArray("bplist00") << dict << "binary";
    QTest::addRow("plain text") << QByteArray("hello, tuner\n") << dict << "not a property list";
    QTest::addRow("JSON") << QByteArray("{\"favorites\": []}") << dict << "not a property list";
    QTest::addRow("foreign XML") << QByteArray("<?xml version=\"1.0\"?><html><body/></html>") << dict
                                 << "not a property list";
    // An empty reason matches any error text, so this row only demands a failure with some
    // non-empty error.
    QTest::addRow("random bytes") << QByteArray("\x00\x13\xfe\x80garbage\x01", 13) << dict << "";
    // Root::Any is used so that the nesting limit, not a root-kind check, has to be what refuses
    // these.
    QTest::addRow("XML nested 200000 deep") << deepXml(200000) << int(PropertyList::Root::Any) << "nested";
    QTest::addRow("binary nested 200000 deep") << deepBinary(200000) << int(PropertyList::Root::Any) << "nested";
    QTest::addRow("array where a dictionary is wanted")
        << PropertyList::toXml(QVariantList{1}) << dict << "root is an array";
    QTest::addRow("single value where a dictionary is wanted")
        << PropertyList::toXml(QStringLiteral("x")) << dict << "root is a single value";
    QTest::addRow("dictionary where an array is wanted") << good << int(PropertyList::Root::Array)
                                                         << "root is a dictionary";
}

// Writes the bytes to a fresh temporary file, unless the row holds the "<missing>" marker, then
// reads the file through the path-based reader. The read has to give an invalid value and a
// non-empty error containing the row's reason.
void TestPropertyList::unreadable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, root);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.plist"));
    if (bytes != "<missing>") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString error;
    const QVariant value = PropertyList::read(path, PropertyList::Root(root), &error);
    QVERIFY(!value.isValid());
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestPropertyList::failedReadLogsTheReason()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("absent.plist"));
    // The pattern is anchored at both ends, so the whole warning, including the path of the
    // missing file, has to match.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Failed to read artical data stuct\\. Error: no file at .*absent\\.plist$")));
    QVERIFY(!PropertyList::readLogged(path, PropertyList::Root::Dictionary).isValid());
}

void TestPropertyList::damagedBytesNeverCrash()
{
    const QVariantMap table{{QStringLiteral("favorites"), QVariantList{QVariantMap{{QStringLiteral("sec"), 0},
                                                                                  {QStringLiteral("row"), -1}}}},
                            {QStringLiteral("name"), QStringLiteral("Drop D")},
                            {QStringLiteral("level"), 0.5},
                            {QStringLiteral("raw"), QByteArray("abc")}};
    // A zero byte inside a key of a binary list once aborted the reader.
    QByteArray zeroKey = PropertyList::toBinary(table);
    // The zero replaces the fourth letter of the first "favorites" in the binary output, so the
    // key is cut to "fav". The map still reads but no longer holds "favorites".
    zeroKey[zeroKey.indexOf("favorites") + 3] = '\0';
    const QVariant read = PropertyList::parse(zeroKey);
    QVERIFY(read.isValid());
    QVERIFY(!read.toMap().contains(QStringLiteral("favorites")));

    // Random damage to both formats (a fixed seed, so a failure can be replayed).
    QRandomGenerator rng(20261212);
    // For each format, 3000 copies, each with 1 to 4 bytes overwritten by random values. The parse
    // result is ignored, so the test only requires that every call returns.
    for (const QByteArray& good : {PropertyList::toXml(table), PropertyList::toBinary(table)}) {
        for (int i = 0; i < 3000; ++i) {
            QByteArray bytes = good;
            for (int n = 1 + int(rng.bounded(4)); n > 0; --n)
                bytes[int(rng.bounded(int(bytes.size())))] = char(rng.bounded(256));
            PropertyList::parse(bytes, PropertyList::Root::Dictionary);
        }
    }
}

void TestPropertyList::writesXmlVersion1AndCreatesFolders()
{
    QTemporaryDir dir;
    // Neither "Documents" nor "deeper" exists yet, so the write has to create both folders.
    const QString path = dir.filePath(QStringLiteral("Documents/deeper/store.plist"));
    const QVariantMap table{{QStringLiteral("favorites"), QVariantList{QVariantMap{{QStringLiteral("sec"), 0},
                                                                                  {QStringLiteral("row"), 3}}}}};
    QString error;
    QVERIFY2(PropertyList::write(path, table, &error), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.startsWith("<?xml version=\"1.0\""));
    QVERIFY(text.contains("<plist version=\"1.0\">"));
    QCOMPARE(PropertyList::read(path, PropertyList::Root::Dictionary), QVariant(table));
}

void TestPropertyList::failedWriteKeepsThePreviousFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.plist"));
    const QVariantMap before{{QStringLiteral("a"), 1}};
    QVERIFY(PropertyList::write(path, before));

    QString error;
    // A QPoint has no property-list form, so the write fails, the error names the type, and the
    // earlier file has to read back unchanged.
    QVERIFY(!PropertyList::write(path, QVariantMap{{QStringLiteral("p"), QPoint(1, 2)}}, &error));
    QVERIFY2(error.contains(QStringLiteral("QPoint")), qPrintable(error));
    QCOMPARE(PropertyList::read(path), QVariant(before));

    // A folder where the file should go: the write fails and says so.
    const QString blocked = dir.filePath(QStringLiteral("folder.plist"));
    // A directory stands at the target path, so the write cannot replace it with a file.
    QVERIFY(QDir().mkpath(blocked));
    QVERIFY(!PropertyList::write(blocked, before, &error));
    QVERIFY(!error.isEmpty());
}

void TestPropertyList::killedMidSaveLeavesAWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.plist"));
    constexpr int kRounds = 60;
    int sawGeneration[3] = {0, 0, 0};
    for (int round = 0; round < kRounds; ++round) {
        QProcess child;
        // SAVE_HELPER_PATH comes from the build. The child is given the path and keeps saving to
        // it.
        child.start(QStringLiteral(SAVE_HELPER_PATH), {path});
        QVERIFY(child.waitForStarted());
        // Wait for the first whole save, then let it run on into later saves.
        QVERIFY(child.waitForReadyRead(20000));
        QTest::qSleep(int(QRandomGenerator::global()->bounded(1, 40)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(5000));
        // Exiting with a crash status confirms that the kill ended the child, not a normal exit.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QString error;
        const QVariantMap table = PropertyList::read(path, PropertyList::Root::Dictionary, &error).toMap();
        QVERIFY2(!table.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(error)));
        const int generation = table.value(QStringLiteral("generation")).toInt();
        // Only generations 1 and 2 are accepted, which also keeps the index into sawGeneration
        // within its three slots; slot 0 stays unused.
        QVERIFY(generation == 1 || generation == 2);
        const QVariantList rows = table.value(QStringLiteral("rows")).toList();
        // A file mixing two saves would show up as a short row list or as a last row whose
        // generation differs from the top-level one.
        QCOMPARE(rows.size(), 4000);
        QCOMPARE(rows.last().toMap().value(QStringLiteral("generation")).toInt(), generation);
        ++sawGeneration[generation];
    }
    qInfo("killed %d children mid-save: %d left generation 1, %d generation 2", kRounds,
          sawGeneration[1], sawGeneration[2]);
}

// Supplies main with a QCoreApplication and no GUI. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
