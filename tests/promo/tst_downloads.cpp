// SPDX-License-Identifier: GPL-3.0-or-later
// The downloads' body check: a downloaded notice or list is taken only when it decodes.
// (The window test replaces the server's notice with a damaged one and checks that the kept
// one stays.)
#include "AdList.h"
#include "PromoFixtures.h"
#include "PromoPackage.h"
#include "S3PackageDownloads.h"

#include <QtTest>

class TestDownloads : public QObject {
    Q_OBJECT

private slots:
    void takesOnlyWhatDecodes_data();
    void takesOnlyWhatDecodes();
};

void TestDownloads::takesOnlyWhatDecodes_data()
{
    QTest::addColumn<QString>("download");
    QTest::addColumn<bool>("isList");
    QTest::addColumn<bool>("taken");
    QTest::newRow("notice") << "notice-downloaded.qelpkg" << false << true;
    QTest::newRow("damaged notice") << "refuse-garbage.qelpkg" << false << false;
    QTest::newRow("notice, frame out of range") << "refuse-frame-huge.qelpkg" << false << false;
    QTest::newRow("notice without a frame") << "no-frame.qelpkg" << false << false;
    QTest::newRow("notice too large") << "refuse-too-large.qelpkg" << false << false;
    QTest::newRow("a list where a notice belongs") << "ad-one.plist" << false << false;
    QTest::newRow("list") << "ad-new.plist" << true << true;
    QTest::newRow("list cut short") << "ad-garbage.plist" << true << false;
    QTest::newRow("missing file") << "nothing-here" << false << false;
}

void TestDownloads::takesOnlyWhatDecodes()
{
    QFETCH(QString, download);
    QFETCH(bool, isList);
    QFETCH(bool, taken);
    const PackageDownloads::Check check = isList
        ? PackageDownloads::Check([](const QByteArray& b) { return AdList::parse(b).has_value(); })
        : PackageDownloads::Check(&PromoPackage::isPackage);
    QCOMPARE(S3PackageDownloads::accepts(fixture(download), check), taken);
}

QTEST_GUILESS_MAIN(TestDownloads)
#include "tst_downloads.moc"
