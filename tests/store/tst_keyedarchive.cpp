// SPDX-License-Identifier: GPL-3.0-or-later
// Keyed archives in both property-list forms: what a well-formed archive reads as, and a table
// of damaged or hostile archives that must be refused with a reason (references out of range,
// cycles, unknown classes, nesting and sharing beyond the limits).
#include "KeyedArchive.h"
#include "PropertyList.h"

#include <QtTest>

#include <plist/plist.h>

namespace {

// A reference to object n of $objects, in the dictionary form {CF$UID: n}. toPlist turns exactly
// this shape into a real reference node for the binary form.
QVariant uid(qint64 n)
{
    return QVariantMap{{QStringLiteral("CF$UID"), n}};
}

// An archive built object by object; index 0 is "$null" as a real archiver writes it.
struct Archive {
    // Index 0 holds "$null", so uid(0) refers to nothing.
    QVariantList objects{QStringLiteral("$null")};
    // Root keys of $top, each mapped to a reference.
    QVariantMap top;
    // Written as $archiver; a test sets another name to check that it is refused.
    QString archiver = QStringLiteral("NSKeyedArchiver");

    // Returns the new object's index. Later objects refer to earlier ones by these numbers.
    int add(const QVariant& object)
    {
        objects.append(object);
        return int(objects.size()) - 1;
    }
    int cls(const QString& name)
    {
        return add(QVariantMap{{QStringLiteral("$classname"), name},
                               {QStringLiteral("$classes"), QVariantList{name, QStringLiteral("NSObject")}}});
    }
    // The class description is added just before the array, so an array's index is always its
    // class's index plus one. The cycle and bad-key rows rely on this with inner - 1 and bad - 1.
    int array(const QList<int>& items, const QString& name = QStringLiteral("NSArray"))
    {
        QVariantList refs;
        for (int i : items)
            refs.append(uid(i));
        const int c = cls(name);
        return add(QVariantMap{{QStringLiteral("NS.objects"), refs}, {QStringLiteral("$class"), uid(c)}});
    }
    // Keys and values are parallel reference lists. Their lengths are not matched here, so a row
    // can build a mismatched dictionary.
    int dict(const QList<int>& keys, const QList<int>& values, const QString& name = QStringLiteral("NSDictionary"))
    {
        QVariantList k, v;
        for (int i : keys)
            k.append(uid(i));
        for (int i : values)
            v.append(uid(i));
        const int c = cls(name);
        return add(QVariantMap{{QStringLiteral("NS.keys"), k}, {QStringLiteral("NS.objects"), v},
                               {QStringLiteral("$class"), uid(c)}});
    }
    QByteArray xml() const
    {
        return PropertyList::toXml(QVariantMap{{QStringLiteral("$archiver"), archiver},
                                               {QStringLiteral("$version"), 100000},
                                               {QStringLiteral("$top"), top},
                                               {QStringLiteral("$objects"), objects}});
    }
    // The binary form, with references as real reference objects.
    QByteArray binary() const
    {
        // libplist allocates both the tree and the output bytes. The bytes are copied into the
        // QByteArray before plist_to_bin_free, and the tree is released with plist_free.
        plist_t node = toPlist(QVariantMap{{QStringLiteral("$archiver"), archiver},
                                           {QStringLiteral("$version"), 100000},
                                           {QStringLiteral("$top"), top},
                                           {QStringLiteral("$objects"), objects}});
        char* bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(node, &bytes, &length);
        QByteArray out(bytes, qsizetype(length));
        plist_to_bin_free(bytes);
        plist_free(node);
        return out;
    }
    // A map whose only key is CF$UID becomes a reference node; any other map becomes a dictionary.
    // Types not listed, such as int and qlonglong, fall to the default and are written through
    // toLongLong as unsigned integers.
    static plist_t toPlist(const QVariant& v)
    {
        switch (v.typeId()) {
        case QMetaType::QVariantMap: {
            const QVariantMap map = v.toMap();
            if (map.size() == 1 && map.contains(QStringLiteral("CF$UID")))
                return plist_new_uid(map.first().toULongLong());
            plist_t dict = plist_new_dict();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                plist_dict_set_item(dict, it.key().toUtf8().constData(), toPlist(it.value()));
            return dict;
        }
        case QMetaType::QVariantList: {
            plist_t array = plist_new_array();
            for (const QVariant& item : v.toList())
                plist_array_append_item(array, toPlist(item));
            return array;
        }
        case QMetaType::QString:
            return plist_new_string(v.toString().toUtf8().constData());
        case QMetaType::QByteArray:
            return plist_new_data(v.toByteArray().constData(), uint64_t(v.toByteArray().size()));
        case QMetaType::Bool:
            return plist_new_bool(v.toBool());
        case QMetaType::Double:
            return plist_new_real(v.toDouble());
        default:
            return plist_new_uint(uint64_t(v.toLongLong()));
        }
    }
};

// Arrays nested `levels` deep, the innermost empty; returns the outermost.
int chain(Archive& a, int levels)
{
    int inner = a.array({});
    for (int i = 1; i < levels; ++i)
        inner = a.array({inner});
    return inner;
}

} // namespace

class TestKeyedArchive : public QObject {
    Q_OBJECT

private slots:
    void readsEveryKindInBothForms_data()
    {
        QTest::addColumn<bool>("binary");
        QTest::newRow("xml") << false;
        QTest::newRow("binary") << true;
    }
    // One root dictionary covers non-ASCII text, a small int, 2^40, a double, a bool, data with a
    // NUL byte inside, mutable string and data wrappers, and one array referenced twice.
    void readsEveryKindInBothForms()
    {
        QFETCH(bool, binary);
        Archive a;
        const int title = a.add(QStringLiteral("title"));
        const int titleText = a.add(QStringLiteral("Näher"));
        const int count = a.add(QStringLiteral("count"));
        const int countValue = a.add(7);
        const int big = a.add(QStringLiteral("big"));
        const int bigValue = a.add(qlonglong(1) << 40);
        const int ratio = a.add(QStringLiteral("ratio"));
        const int ratioValue = a.add(1.5);
        const int flag = a.add(QStringLiteral("flag"));
        const int flagValue = a.add(true);
        const int image = a.add(QStringLiteral("image"));
        const int imageValue = a.add(QByteArray("\x89PNG\0\1", 6));
        const int mutableText = a.add(QVariantMap{{QStringLiteral("NS.string"), QStringLiteral("mutable")},
                                                  {QStringLiteral("$class"), uid(a.cls(QStringLiteral("NSMutableString")))}});
        const int mutableData = a.add(QVariantMap{{QStringLiteral("NS.data"), QByteArray("xyz")},
                                                  {QStringLiteral("$class"), uid(a.cls(QStringLiteral("NSMutableData")))}});
        // shared appears twice in list and is expected to decode as two equal lists rather than be
        // refused.
        const int shared = a.array({titleText, countValue});
        const int list = a.array({mutableText, mutableData, shared, shared}, QStringLiteral("NSMutableArray"));
        const int items = a.add(QStringLiteral("items"));
        const int root = a.dict({title, count, big, ratio, flag, image, items},
                                {titleText, countValue, bigValue, ratioValue, flagValue, imageValue, list},
                                QStringLiteral("NSMutableDictionary"));
        a.top.insert(QStringLiteral("drjt"), uid(root));

        const QByteArray bytes = binary ? a.binary() : a.xml();
        QVERIFY(bytes.startsWith(binary ? "bplist00" : "<?xml"));
        // Confirms that toPlist wrote the root reference as a reference node, so the binary rows
        // really test that node type.
        if (binary) {  // the references really are reference objects, not dictionaries
            plist_t node = nullptr;
            plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &node);
            QVERIFY(node);
            const plist_type type = plist_get_node_type(plist_dict_get_item(plist_dict_get_item(node, "$top"), "drjt"));
            plist_free(node);
            QCOMPARE(type, PLIST_UID);
        }
        QString error;
        const QVariant value = KeyedArchive::decode(bytes, QStringLiteral("drjt"), &error);
        QVERIFY2(value.isValid(), qPrintable(error));
        const QVariantList sharedList{QStringLiteral("Näher"), qint64(7)};
        const QVariantMap expected{
            {QStringLiteral("title"), QStringLiteral("Näher")},
            {QStringLiteral("count"), qint64(7)},
            {QStringLiteral("big"), qint64(1) << 40},
            {QStringLiteral("ratio"), 1.5},
            {QStringLiteral("flag"), true},
            {QStringLiteral("image"), QByteArray("\x89PNG\0\1", 6)},
            {QStringLiteral("items"), QVariantList{QStringLiteral("mutable"), QByteArray("xyz"), sharedList, sharedList}},
        };
        QCOMPARE(value.toMap(), expected);
        // A count written as an int must come back as a qint64, not only compare equal to one.
        QCOMPARE(value.toMap().value(QStringLiteral("count")).typeId(), QMetaType::LongLong);
    }

    // A root that refers to "$null" and a key missing from $top must both fail with "no object".
    // Another key in the same archive must still decode.
    void missingRootIsNoObject()
    {
        Archive a;
        a.top.insert(QStringLiteral("drjt"), uid(0));  // nil
        a.top.insert(QStringLiteral("other"), uid(a.add(QStringLiteral("x"))));
        QString error;
        QVERIFY(!KeyedArchive::decode(a.xml(), QStringLiteral("drjt"), &error).isValid());
        QVERIFY2(error.contains(u"no object"), qPrintable(error));
        QVERIFY(!KeyedArchive::decode(a.xml(), QStringLiteral("absent"), &error).isValid());
        QVERIFY2(error.contains(u"no object"), qPrintable(error));
        QCOMPARE(KeyedArchive::decode(a.xml(), QStringLiteral("other")), QVariant(QStringLiteral("x")));
    }

    // The 33-array chain passes with the default limits, and one more level fails in
    // refusesDamage. With maxNodes, 33 nodes pass and 32 fail, so each limit counts as inclusive.
    void limitsAreInclusive()
    {
        Archive a;
        a.top.insert(QStringLiteral("k"), uid(chain(a, 33)));  // the root and 32 levels below it
        QVERIFY(KeyedArchive::decode(a.xml(), QStringLiteral("k")).isValid());
        KeyedArchive::Limits tight;
        tight.maxNodes = 33;
        QVERIFY(KeyedArchive::decode(a.xml(), QStringLiteral("k"), nullptr, tight).isValid());
        tight.maxNodes = 32;
        QVERIFY(!KeyedArchive::decode(a.xml(), QStringLiteral("k"), nullptr, tight).isValid());
    }

    // Each built archive becomes two rows, XML and binary, with the same expected reason. The two
    // raw-byte rows come only once.
    void refusesDamage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const auto row = [](const char* name, const Archive& a, const char* reason) {
            QTest::newRow(name) << a.xml() << QString::fromLatin1(reason);
            QTest::newRow(qPrintable(QStringLiteral("%1 (binary)").arg(QLatin1String(name)))) << a.binary()
                                                                                           << QString::fromLatin1(reason);
        };
        QTest::newRow("not a property list") << QByteArray("hello") << QStringLiteral("not a keyed archive");
        // (8 << 20) + 1 is 8388609 bytes, one byte over 8 MiB.
        QTest::newRow("too large") << QByteArray((8 << 20) + 1, ' ') << QStringLiteral("too large");
        {
            Archive a;
            a.archiver = QStringLiteral("Other");
            a.top.insert(QStringLiteral("k"), uid(a.add(QStringLiteral("x"))));
            row("another archiver", a, "not a keyed archive");
        }
        {
            Archive a;
            // Only "$null" exists at index 0 when the root refers to 99.
            a.top.insert(QStringLiteral("k"), uid(99));
            row("root out of range", a, "out of range");
        }
        {
            Archive a;
            a.top.insert(QStringLiteral("k"), QStringLiteral("x"));
            row("root not a reference", a, "not a reference");
        }
        {
            Archive a;
            a.top.insert(QStringLiteral("k"), uid(a.array({1000})));
            row("item out of range", a, "out of range");
        }
        {
            Archive a;
            // The array's one item refers to index 0, "$null".
            a.top.insert(QStringLiteral("k"), uid(a.array({0})));
            row("nothing in an array", a, "reference to nothing");
        }
        {
            // With inner at index i and its class at i - 1, the outer array added next gets its
            // class at i + 1 and itself at i + 2. Pointing inner's item at i + 2 makes outer hold
            // inner and inner hold outer.
            Archive a;
            const int inner = a.array({});
            a.objects[inner] = QVariantMap{{QStringLiteral("NS.objects"), QVariantList{uid(inner + 2)}},
                                           {QStringLiteral("$class"), uid(inner - 1)}};
            const int outer = a.array({inner});
            a.top.insert(QStringLiteral("k"), uid(outer));
            row("cycle", a, "contains itself");
        }
        {
            Archive a;
            const int date = a.add(QVariantMap{{QStringLiteral("NS.time"), 5.0},
                                               {QStringLiteral("$class"), uid(a.cls(QStringLiteral("NSDate")))}});
            a.top.insert(QStringLiteral("k"), uid(a.array({date})));
            row("unknown class", a, "class NSDate");
        }
        {
            Archive a;
            a.top.insert(QStringLiteral("k"), uid(a.add(QVariantMap{{QStringLiteral("$class"), uid(77)}})));
            row("class out of range", a, "no class");
        }
        {
            Archive a;
            // The number 3 serves as both key and value.
            const int n = a.add(3);
            a.top.insert(QStringLiteral("k"), uid(a.dict({n}, {n})));
            row("number as key", a, "not text");
        }
        {
            Archive a;
            const int s = a.add(QStringLiteral("s"));
            a.top.insert(QStringLiteral("k"), uid(a.dict({s, s}, {s})));
            row("keys without values", a, "2 keys and 1 values");
        }
        {
            Archive a;
            const int s = a.add(QStringLiteral("s"));
            // The dictionary is rebuilt with the raw index s as its key instead of uid(s); bad - 1
            // is its class.
            const int bad = a.dict({}, {});
            a.objects[bad] = QVariantMap{{QStringLiteral("NS.keys"), QVariantList{s}},
                                         {QStringLiteral("NS.objects"), QVariantList{uid(s)}},
                                         {QStringLiteral("$class"), uid(bad - 1)}};
            a.top.insert(QStringLiteral("k"), uid(bad));
            row("key not a reference", a, "where a reference belongs");
        }
        {
            Archive a;
            a.top.insert(QStringLiteral("k"), uid(a.add(QVariantMap{{QStringLiteral("NS.string"), 4},
                                                                    {QStringLiteral("$class"), uid(a.cls(QStringLiteral("NSString")))}})));
            row("string without text", a, "has no text");
        }
        {
            Archive a;
            // One level more than the 33 that limitsAreInclusive accepts.
            a.top.insert(QStringLiteral("k"), uid(chain(a, 34)));
            row("too deep", a, "levels deep");
        }
        {
            // Each array holds the next one twice: 2^25 values from 25 arrays.
            Archive a;
            // The archive holds only 52 objects: "$null", the leaf, and 25 arrays each with its
            // class. Expanding every shared reference would still yield 33554432 leaf values.
            int inner = a.add(QStringLiteral("leaf"));
            for (int i = 0; i < 25; ++i)
                inner = a.array({inner, inner});
            a.top.insert(QStringLiteral("k"), uid(inner));
            row("shared objects", a, "more than 100000 values");
        }
    }
    // Every row is decoded under root key "k". It must fail, and its error must contain the row's
    // reason.
    void refusesDamage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QVERIFY(!bytes.isEmpty());
        QString error;
        QVERIFY(!KeyedArchive::decode(bytes, QStringLiteral("k"), &error).isValid());
        QVERIFY2(error.contains(reason), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestKeyedArchive)
#include "tst_keyedarchive.moc"
