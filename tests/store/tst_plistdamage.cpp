// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged property lists built to hurt a recursive parser: deep nesting hidden from simple
// scans (wide offset entries, 16-byte counts, closing tags inside comments), shared objects
// that expand exponentially, and cycles. Each is refused with a reason and never reaches
// libplist; lists that are deep but within the limit still read.
#include "PlistStructure.h"
#include "PropertyList.h"

#include <QtTest>

#include <limits>

namespace {

QByteArray bigEndian(quint64 v, int width)
{
    QByteArray out(width, '\0');
    for (int i = width - 1; i >= 0 && v; --i, v >>= 8)
        out[i] = char(v & 0xFF);
    return out;
}

// A binary list made object by object: each object's bytes, then the offset table and the
// trailer, with the offset and reference widths chosen by the test (a real writer uses 1-8).
struct BinaryList {
    int offsetSize = 4;
    int refSize = 4;
    QList<QByteArray> objects;

    // An array (or dictionary, keys first) referring to the given objects. wideCount writes
    // the count after the marker as a 16-byte integer instead of in the marker.
    QByteArray container(quint8 type, const QList<int>& refs, bool wideCount = false) const
    {
        const int n = type == 0xD ? int(refs.size()) / 2 : int(refs.size());
        QByteArray out;
        if (wideCount || n >= 15) {
            out.append(char(type << 4 | 0x0F));
            out.append(char(wideCount ? 0x14 : 0x13));
            out.append(bigEndian(quint64(n), wideCount ? 16 : 8));
        } else {
            out.append(char(type << 4 | n));
        }
        for (int r : refs)
            out.append(bigEndian(quint64(r), refSize));
        return out;
    }

    QByteArray build(int top = 0) const
    {
        QByteArray out("bplist00");
        QList<quint64> offsets;
        for (const QByteArray& o : objects) {
            offsets.append(quint64(out.size()));
            out.append(o);
        }
        const quint64 table = quint64(out.size());
        for (quint64 o : offsets)
            out.append(bigEndian(o, offsetSize));
        QByteArray trailer(6, '\0');
        trailer.append(char(offsetSize));
        trailer.append(char(refSize));
        trailer.append(bigEndian(quint64(objects.size()), 8));
        trailer.append(bigEndian(quint64(top), 8));
        trailer.append(bigEndian(table, 8));
        return out + trailer;
    }
};

// Object i is an array holding object i + 1; the last one is empty.
QByteArray deepBinary(int depth, int offsetSize, bool wideCount)
{
    BinaryList list;
    list.offsetSize = offsetSize;
    for (int i = 0; i < depth; ++i)
        list.objects.append(list.container(0xA, i + 1 < depth ? QList<int>{i + 1} : QList<int>{}, wideCount));
    return list.build();
}

// Object i is an array holding object i + 1 twice: a tree of 2^levels leaves from a small file.
QByteArray doublingBinary(int levels)
{
    BinaryList list;
    for (int i = 0; i < levels; ++i)
        list.objects.append(list.container(0xA, {i + 1, i + 1}));
    list.objects.append(QByteArray("\x09", 1));  // true
    return list.build();
}

QByteArray xmlWrapped(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// The same with the property-list document type, which names an external DTD: a reader that
// does not fetch it has to let undeclared entities through.
QByteArray xmlWithDoctype(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">" + body + "</plist>\n";
}

} // namespace

class TestPlistDamage : public QObject {
    Q_OBJECT
private slots:
    void refused_data();
    void refused();
    void withinTheLimitsReads_data();
    void withinTheLimitsReads();
    void oddButValidValuesRead();
};

void TestPlistDamage::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    QTest::addRow("binary 30000 deep, 9-byte offset entries") << deepBinary(30000, 9, false) << "binary";
    QTest::addRow("binary 30000 deep, counts as 16-byte integers") << deepBinary(30000, 4, true) << "binary";
    QTest::addRow("binary 30000 deep, plain") << deepBinary(30000, 4, false) << "nested";
    QTest::addRow("binary 257 deep") << deepBinary(257, 4, false) << "nested";
    QTest::addRow("XML nesting hidden by closing tags in comments")
        << xmlWrapped(QByteArray("<array><!-- </array> -->").repeated(30000) + QByteArray("</array>").repeated(30000))
        << "nested";
    QTest::addRow("XML nesting hidden in CDATA-looking comments")
        << xmlWrapped(QByteArray("<dict><key>k</key><!-- </dict><![CDATA[ -->").repeated(20000)
                      + "<true/>" + QByteArray("</dict>").repeated(20000))
        << "nested";
    QTest::addRow("XML 257 deep") << xmlWrapped(QByteArray("<array>").repeated(257) + QByteArray("</array>").repeated(257))
                                  << "nested";
    QTest::addRow("binary shared objects doubling 64 times") << doublingBinary(64) << "values";

    BinaryList cycle;
    cycle.objects.append(cycle.container(0xA, {1}));
    cycle.objects.append(cycle.container(0xA, {0}));
    QTest::addRow("binary array holding itself") << cycle.build() << "itself";

    BinaryList badRef;
    badRef.objects.append(badRef.container(0xA, {7}));
    QTest::addRow("binary reference past the table") << badRef.build() << "reference";

    BinaryList numberKey;
    numberKey.objects.append(numberKey.container(0xD, {1, 1}));
    numberKey.objects.append(QByteArray("\x10\x05", 2));
    QTest::addRow("binary dictionary key that is a number") << numberKey.build() << "key";

    BinaryList unknown;
    unknown.objects.append(QByteArray("\x70", 1));
    QTest::addRow("binary unknown object kind") << unknown.build() << "binary";

    BinaryList longString;
    longString.objects.append(QByteArray("\x5F\x13", 2) + bigEndian(1u << 30, 8) + "abc");
    QTest::addRow("binary string longer than the file") << longString.build() << "binary";

    BinaryList wideRefs;
    wideRefs.refSize = 9;
    wideRefs.objects.append(wideRefs.container(0xA, {0}));
    QTest::addRow("binary 9-byte references") << wideRefs.build() << "binary";

    QTest::addRow("XML not well formed") << xmlWrapped("<array><string>a</array></string>") << "XML";

    // Inputs that once cost seconds in the scans themselves; each must be one linear pass.
    QTest::addRow("XML 1 MB of '<' and one '>'") << QByteArray(1 << 20, '<') + ">" << "XML";
    QTest::addRow("XML 1 MB of '<' after a plist opening")
        << xmlWrapped("<array>" + QByteArray(1 << 20, '<') + ">") << "XML";
    BinaryList selfRefs;
    selfRefs.refSize = 1;
    selfRefs.objects.append(selfRefs.container(0xA, QList<int>(1000000, 0)));
    QTest::addRow("binary array of a million references to itself") << selfRefs.build() << "itself";
    BinaryList oneShared;
    oneShared.refSize = 1;
    oneShared.objects.append(oneShared.container(0xA, QList<int>(1000000, 1)));
    oneShared.objects.append(QByteArray("\x09", 1));
    QTest::addRow("binary array of a million references to one value") << oneShared.build() << "values";
    // Under 150 bytes: 17 levels, each holding the next four times (4^17 values expanded).
    BinaryList fourWay;
    fourWay.refSize = 1;
    fourWay.offsetSize = 1;
    for (int i = 0; i < 17; ++i)
        fourWay.objects.append(fourWay.container(0xA, {i + 1, i + 1, i + 1, i + 1}));
    fourWay.objects.append(QByteArray("\x09", 1));
    QVERIFY(fourWay.build().size() < 150);
    // Few values by count, but each read with its whole path from the root checked.
    BinaryList deepWide;
    for (int i = 0; i < 250; ++i)
        deepWide.objects.append(deepWide.container(0xA, {i + 1}));
    deepWide.objects.append(deepWide.container(0xA, QList<int>(30000, 251)));
    deepWide.objects.append(QByteArray("\x09", 1));
    QTest::addRow("binary 30000 values 250 levels down") << deepWide.build() << "depths";
    QTest::addRow("binary 4-way sharing 17 levels, small file") << fourWay.build() << "values";
    // Found by the fuzzer: few values, but one long UTF-16 text shared by all of them, which
    // libplist converts again for every reference (5000 x 4000 bytes).
    BinaryList sharedText;
    sharedText.objects.append(sharedText.container(0xA, QList<int>(5000, 1)));
    sharedText.objects.append(QByteArray("\x6F\x11\x07\xD0", 4) + QByteArray(4000, 'a'));
    QTest::addRow("binary long text shared 5000 times") << sharedText.build() << "bytes of text";

    // Dates libplist cannot hand over: beyond its 32-bit seconds.
    BinaryList farDate;
    farDate.objects.append(farDate.container(0xA, {1}));
    farDate.objects.append(QByteArray("\x33\x42\x00\x00\x00\x00\x00\x00\x00", 9));  // 2^33 s
    QTest::addRow("binary date past 2069") << farDate.build() << "binary";
    BinaryList nanDate = farDate;
    nanDate.objects[1] = QByteArray("\x33\x7F\xF8\x00\x00\x00\x00\x00\x00", 9);
    QTest::addRow("binary date that is not a number") << nanDate.build() << "binary";
    QTest::addRow("XML date past 2069") << xmlWrapped("<array><date>9999-01-01T00:00:00Z</date></array>") << "date";
    // Found by the fuzzer: 441 bytes of dictionaries sharing each other, 137589 values expanded.
    QTest::addRow("fuzzer: shared dictionaries") << QByteArray::fromBase64(
        "YnBsaXN0MDATAAAAAAAAAV0jQD9JJJJJJJJfEwAAAAAAAAAAM0G2ubP2AAAAE4AAAAAAAAAATxMAAAAAAAAAHqysrKysrKys"
        "rKysrKysrKysrKysrKysrKysrKysrE8TAAAAAAAAAAuoqKioqKioqKioqAlfEwAAAAAAAAADa2V5XxMAAAAAAAAABW90aGVy"
        "I0BFySSSSSSS3xMAAAAAAAAAAggJCgrfEwAAAAAAAAADCAkICwsJrxMAAAAAAAAAAgwMrxMAAAAAAAAAAw0NB98TAAAAAAAA"
        "AAIICQ4OrxMAAAAAAAAAAg8PrxMAAAAAAAAAAhAQrxMAAAAAAAAAAxERBd8TAAAAAAAAAAMICQgSEg3fEwAAAAAAAAACCAkT"
        "E98TAAAAAAAAAAIICRQU3xMAAAAAAAAAAggJFRWvEwAAAAAAAAACFhbfEwAAAAAAAAACCAkXF98TAAAAAAAAAAIICRgYAAgA"
        "EQAaACQALQA2AF4AcwB0AIEAkACZAKcAtwDDANAA3gDqAPYBAwETASEBLwE9AUkBVwAAAAAAAAIBAAAAAAAAABoAAAAAAAAA"
        "GQAAAAAAAAFl") << "values";
    QTest::addRow("XML date in another form") << xmlWrapped("<array><date>2011-01-01</date></array>") << "date";
    // Found by the fuzzer: libplist reads the raw text ("201&b;1-..." is the year 201).
    QTest::addRow("XML date with an entity inside") << xmlWithDoctype("<array><date>201&b;1-01-01T00:00:00Z</date></array>") << "date";
    QTest::addRow("XML date of entities only") << xmlWithDoctype("<array><date>&b;&b;&b;&b;</date></array>") << "date";
    // Found by the fuzzer: libplist resolves escapes one by one, moving the rest of the text.
    QTest::addRow("XML text of 100000 escapes") << xmlWrapped("<array><string>" + QByteArray("&gt;").repeated(100000)
                                                            + "</string></array>") << "escaped";
    QTest::addRow("XML key of 100000 escapes") << xmlWrapped("<dict><key>" + QByteArray("&#38;").repeated(100000)
                                                           + "</key><true/></dict>") << "escaped";
    // Found by the fuzzer: Qt's reader takes time that grows with the square of a tag's
    // attributes (8,681 in the declaration took 1.6 s).
    QByteArray manyAttributes;
    for (int i = 0; i < 12000; ++i)
        manyAttributes += " a" + QByteArray::number(i) + "=\"1\"";
    QTest::addRow("XML tag with 12000 attributes") << xmlWrapped("<array" + manyAttributes + "/>") << "attributes";
    QTest::addRow("XML declaration with 8000 attributes")
        << "<?xml version=\"1.0\"" + QByteArray(" encoding=\"UTF-8\"").repeated(8000) + "?><plist><array/></plist>"
        << "attributes";
    QTest::addRow("XML date with a comment inside") << xmlWrapped("<array><date>2011-01-01T00:00:00Z<!-- x --></date></array>") << "date";
}

void TestPlistDamage::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!PropertyList::parse(bytes, PropertyList::Root::Any, &error).isValid());
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestPlistDamage::withinTheLimitsReads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("depth");  // of the value read

    QTest::addRow("binary 256 deep") << deepBinary(256, 4, false) << 256;
    QTest::addRow("binary 100 deep, 8-byte offset entries") << deepBinary(100, 8, false) << 100;
    QTest::addRow("XML 256 deep with comments")
        << xmlWrapped(QByteArray("<array><!-- <array> -->").repeated(256) + QByteArray("</array>").repeated(256)) << 256;
    QTest::addRow("binary shared objects doubling 10 times") << doublingBinary(10) << 10;
}

void TestPlistDamage::withinTheLimitsReads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, depth);
    QString error;
    QVariant value = PropertyList::parse(bytes, PropertyList::Root::Array, &error);
    QVERIFY2(value.isValid(), qPrintable(error));
    int seen = 0;
    while (value.typeId() == QMetaType::QVariantList) {
        ++seen;
        const QVariantList list = value.toList();
        value = list.isEmpty() ? QVariant() : list.first();
    }
    QCOMPARE(seen, depth);
}

void TestPlistDamage::oddButValidValuesRead()
{
    BinaryList list;
    list.objects.append(list.container(0xA, {1, 2, 3, 4}));
    list.objects.append(QByteArray("\x23\x7F\xF0\x00\x00\x00\x00\x00\x00", 9));  // +infinity
    list.objects.append(QByteArray("\x23\x7F\xEF\xFF\xFF\xFF\xFF\xFF\xFF", 9));  // the largest double
    list.objects.append(QByteArray("\x33\xC1\xD0\x00\x00\x00\x00\x00\x00", 9));  // 2^30 s before 2001
    list.objects.append(QByteArray("\x53" "a\0b", 4));                                    // a zero inside a value
    QString error;
    const QVariantList values = PropertyList::parse(list.build(), PropertyList::Root::Array, &error).toList();
    QVERIFY2(values.size() == 4, qPrintable(error));
    QCOMPARE(values[0].toDouble(), std::numeric_limits<double>::infinity());
    QCOMPARE(values[1].toDouble(), std::numeric_limits<double>::max());
    QCOMPARE(values[2].toDateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addSecs(-(qint64(1) << 30)));
    QCOMPARE(values[3].toString(), QStringLiteral("a"));  // libplist ends text at a zero

    // Found by the fuzzer: infinite reals, which once went through libplist's XML writer.
    const QVariant found = PropertyList::parse(QByteArray::fromBase64(
        "YnBsaXN0MDATAAAAAAAAAscjf/AAAAAAAAAJI3/wAAAAAAAAI0BMtttttttuI0BV5JJJJJJJU2tleVVvdGhlck8QG3x8fHx8"
        "fHx8fHx8fHx8fHx8fHx8fHx8fHx8fNUGBwYGBggICAgBpQkJCQkApAoKCgrUBgcGBgsLCwvUBgcGBgwMDAzUBgcGBg0NDQ2k"
        "Dg4ODggRGhskLTY6QF5pb3R9ho8AAAAAAAABAQAAAAAAAAAQAAAAAAAAAA8AAAAAAAAAlA=="), PropertyList::Root::Any, &error);
    QVERIFY2(found.isValid(), qPrintable(error));
    QCOMPARE(found.toList().size(), 4);

    // Keys with a zero character end there (libplist aborts on them whole): a UTF-16 key and
    // one whose length is written after the marker.
    BinaryList keys;
    keys.objects.append(keys.container(0xD, {1, 2, 3, 3}));
    keys.objects.append(QByteArray("\x62\0a\0\0", 5));
    keys.objects.append(QByteArray("\x5F\x10\x12" "abcdefghijklmnop\0q", 21));
    keys.objects.append(QByteArray("\x09", 1));
    const QVariantMap cut = PropertyList::parse(keys.build(), PropertyList::Root::Dictionary, &error).toMap();
    QCOMPARE(cut, (QVariantMap{{QStringLiteral("a"), true}, {QStringLiteral("abcdefghijklmnop"), true}}));

    // A few escapes in texts and keys read as usual.
    const QVariantMap escaped = PropertyList::parse(
        xmlWrapped("<dict><key>R&amp;B</key><string>Drop &#68; &lt;low&gt;</string></dict>"),
        PropertyList::Root::Dictionary, &error).toMap();
    QCOMPARE(escaped, (QVariantMap{{QStringLiteral("R&B"), QStringLiteral("Drop D <low>")}}));

    const QVariant date = PropertyList::parse(xmlWrapped("<date>2068-12-31T23:59:59Z</date>"), PropertyList::Root::Any, &error);
    QCOMPARE(date.toDateTime(), QDateTime(QDate(2068, 12, 31), QTime(23, 59, 59), Qt::UTC));
}

QTEST_GUILESS_MAIN(TestPlistDamage)
#include "tst_plistdamage.moc"
