// SPDX-License-Identifier: GPL-3.0-or-later
// The package decoder and the advertisement list parser over files written by the package
// maker: what they read, what they refuse, and the picture's memory cap.
#include "AdList.h"
#include "PromoFixtures.h"
#include "PromoPackage.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

class TestPromoPackage : public QObject {
    Q_OBJECT

private slots:
    void readsBinaryAndXmlAlike();
    void decimalTextReadsAsNumbers();
    void refusesDamagedPackages_data();
    void refusesDamagedPackages();
    void frameIsNeededOnlyWhenAsked();
    void pictureDecodingIsCapped();
    void dataHashIsFnv1a();
    void shippedPackagesDecode();
    void adListKeepsWellFormedItems();
    void adListRefusals_data();
    void adListRefusals();
};

// Binary and XML property lists of the same package must decode to equal values.
void TestPromoPackage::readsBinaryAndXmlAlike()
{
    for (const char* name : {"good.qelpkg", "good-xml.qelpkg"}) {
        QString error;
        const auto package = PromoPackage::decode(readAll(fixture(QLatin1String(name))), &error);
        QVERIFY2(package, qPrintable(QLatin1String(name) + QLatin1String(": ") + error));
        QCOMPARE(*package->frame, QRectF(10, 20, 300, 400));
        // Absent in this package, so it does not scroll.
        QVERIFY(!package->contentSize);
        QCOMPARE(PromoPackage::decodeImage(package->imageData).size(), QSize(8, 8));
        // Child 1 is the area that overlaps child 0 in the overlay tap test; child 4 is the area
        // without parameters.
        QCOMPARE(package->children.size(), 6);
        QCOMPARE(package->children[1].frame, QRectF(50, 50, 100, 100));
        QCOMPARE(package->children[1].action, QStringLiteral("url"));
        QCOMPARE(package->children[1].data->value(QStringLiteral("url")).toString(), QStringLiteral("https://a.example/1"));
        QCOMPARE(package->children[2].action, QStringLiteral("email"));
        QVERIFY(!package->children[4].data);  // an area without parameters
    }
}

void TestPromoPackage::decimalTextReadsAsNumbers()
{
    QString error;
    const auto package = PromoPackage::decode(readAll(fixture(QStringLiteral("text-numbers.qelpkg"))), &error);
    QVERIFY2(package, qPrintable(error));
    // "x" is missing (0); " 300 " and "400.9" read as 300 and 400.
    QCOMPARE(*package->frame, QRectF(0, 20, 300, 400));
    // Child frames may have negative coordinates and still decode.
    QCOMPARE(package->children.at(0).frame, QRectF(-5, 7, 10, 10));
}

void TestPromoPackage::refusesDamagedPackages_data()
{
    QTest::addColumn<QString>("file");
    // Each fixture name becomes both the row name and, with ".qelpkg" added, the file name.
    for (const char* name : {"refuse-garbage", "refuse-empty", "refuse-plain-plist", "refuse-root-array",
                             "refuse-other-key", "refuse-frame-huge", "refuse-frame-negative", "refuse-frame-far",
                             "refuse-frame-text", "refuse-frame-not-dict", "refuse-frame-nan", "refuse-img-text",
                             "refuse-child-dict", "refuse-child-text", "refuse-child-far", "refuse-many-children",
                             "refuse-content-huge", "refuse-too-large"})
        QTest::addRow("%s", name) << QString::fromLatin1(name) + QLatin1String(".qelpkg");
}

void TestPromoPackage::refusesDamagedPackages()
{
    QFETCH(QString, file);
    const QByteArray bytes = readAll(fixture(file));
    QString error;
    // Every refusal must come with an error message, and isPackage() must refuse the same bytes,
    // so the two checks agree.
    QVERIFY(!PromoPackage::decode(bytes, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!PromoPackage::isPackage(bytes));
}

void TestPromoPackage::frameIsNeededOnlyWhenAsked()
{
    const QByteArray bytes = readAll(fixture(QStringLiteral("no-frame.qelpkg")));
    // By default the Frame is optional; passing true as the fourth argument makes it required, and
    // the same bytes are then refused.
    QVERIFY(PromoPackage::decode(bytes));
    QVERIFY(!PromoPackage::decode(bytes, nullptr, PromoPackage::kArchiveKey, true));
}

void TestPromoPackage::pictureDecodingIsCapped()
{
    // A header claiming 30000 x 30000 pixels (3.6 GB decoded) is refused before decoding;
    // the package itself is still good.
    const auto bomb = PromoPackage::decode(readAll(fixture(QStringLiteral("bomb-image.qelpkg"))));
    QVERIFY(bomb);
    QVERIFY(PromoPackage::decodeImage(bomb->imageData).isNull());

    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::cyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // For this 64×32 picture the first limit passes at 64 and fails at 63; the second passes at
    // 2048 (64 × 32 pixels) and fails at 2047.
    QCOMPARE(PromoPackage::decodeImage(png, 64, 64 * 32).size(), QSize(64, 32));
    QVERIFY(PromoPackage::decodeImage(png, 63).isNull());
    QVERIFY(PromoPackage::decodeImage(png, 64, 64 * 32 - 1).isNull());
    // A PNG cut in half gives a null image, not a partial one.
    QVERIFY(PromoPackage::decodeImage(png.left(png.size() / 2)).isNull());
}

void TestPromoPackage::dataHashIsFnv1a()
{
    // The published FNV-1a 32-bit test vectors, as signed numbers.
    QCOMPARE(PromoPackage::dataHash(QByteArray()), qint32(0x811c9dc5u));
    QCOMPARE(PromoPackage::dataHash("a"), qint32(0xe40c292cu));
    QCOMPARE(PromoPackage::dataHash("foobar"), qint32(0xbf9cf968u));
}

void TestPromoPackage::shippedPackagesDecode()
{
    // Shipped packages are held to the stricter rule: a Frame is required.
    const auto notice = PromoPackage::decode(readAll(shippedAsset(QStringLiteral("notif.qelpkg"))), nullptr,
                                             PromoPackage::kArchiveKey, true);
    QVERIFY(notice);
    QCOMPARE(*notice->frame, QRectF(20, 75, 280, 330));
    // A double-density picture of the frame's size.
    QCOMPARE(PromoPackage::decodeImage(notice->imageData).size(), QSize(560, 660));
    QCOMPARE(notice->children.size(), 2);
    const auto ad = PromoPackage::decode(readAll(shippedAsset(QStringLiteral("ad.qelpkg"))), nullptr,
                                         PromoPackage::kArchiveKey, true);
    QVERIFY(ad);
    QVERIFY(!PromoPackage::decodeImage(ad->imageData).isNull());
    // The shipped default advertisement list must parse and hold three items.
    const auto list = AdList::parse(readAll(shippedAsset(QStringLiteral("defaultAD.plist"))));
    QVERIFY(list);
    QCOMPARE(list->value(QStringLiteral("items")).toList().size(), 3);
}

void TestPromoPackage::adListKeepsWellFormedItems()
{
    QString error;
    const auto list = AdList::parse(readAll(fixture(QStringLiteral("ad-kinds.plist"))), &error);
    QVERIFY2(list, qPrintable(error));
    const QVariantList items = list->value(QStringLiteral("items")).toList();
    // The text entry is dropped; in the item, the values of the wrong kind are.
    QCOMPARE(items.size(), 1);
    const QVariantMap item = items.at(0).toMap();
    // QVariantMap sorts its keys, so "desc" comes before "ename" whatever order the file uses.
    QCOMPARE(item.keys(), QStringList({QStringLiteral("desc"), QStringLiteral("ename")}));
}

void TestPromoPackage::adListRefusals_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("parses");
    QTest::newRow("good binary list") << "ad-new.plist" << true;
    QTest::newRow("good XML list") << "ad-one.plist" << true;
    QTest::newRow("items not an array") << "ad-items-text.plist" << false;
    QTest::newRow("root an array") << "ad-root-array.plist" << false;
    QTest::newRow("too many items") << "ad-too-many.plist" << false;
    QTest::newRow("cut short") << "ad-garbage.plist" << false;
    QTest::newRow("a package, not a list") << "refuse-garbage.qelpkg" << false;
}

void TestPromoPackage::adListRefusals()
{
    QFETCH(QString, file);
    QFETCH(bool, parses);
    QString error;
    // A list parses exactly when no error is reported; every refusal sets the message.
    QCOMPARE(AdList::parse(readAll(fixture(file)), &error).has_value(), parses);
    QCOMPARE(error.isEmpty(), parses);
    // One byte over kMaxFileBytes is refused, even though every byte is a space.
    QByteArray large(AdList::kMaxFileBytes + 1, ' ');
    QVERIFY(!AdList::parse(large));
}

QTEST_GUILESS_MAIN(TestPromoPackage)
#include "tst_promopackage.moc"
