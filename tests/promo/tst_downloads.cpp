// SPDX-License-Identifier: GPL-3.0-or-later
// A downloaded file replaces the kept one only when it decodes: the staged download is
// checked, then renamed over the destination, or dropped with the previous file kept whole.
#include "PromoFixtures.h"
#include "PromoPackage.h"
#include "S3PackageDownloads.h"

#include <QTemporaryDir>
#include <QtTest>

class TestDownloads : public QObject {
    Q_OBJECT

private slots:
    void installOnlyWhatDecodes_data();
    void installOnlyWhatDecodes();
};

void TestDownloads::installOnlyWhatDecodes_data()
{
    QTest::addColumn<QString>("download");
    QTest::addColumn<bool>("hadFile");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("keptAfter");  // the fixture the destination holds afterwards
    const int installed = int(S3PackageDownloads::Install::Installed);
    const int refused = int(S3PackageDownloads::Install::Refused);
    QTest::newRow("good over good") << "notice-downloaded.qelpkg" << true << installed << "notice-downloaded.qelpkg";
    QTest::newRow("good, first file") << "notice-downloaded.qelpkg" << false << installed << "notice-downloaded.qelpkg";
    QTest::newRow("damaged over good") << "refuse-garbage.qelpkg" << true << refused << "notice-shipped.qelpkg";
    QTest::newRow("out-of-range frame over good") << "refuse-frame-huge.qelpkg" << true << refused << "notice-shipped.qelpkg";
    QTest::newRow("no frame over good") << "no-frame.qelpkg" << true << refused << "notice-shipped.qelpkg";
    QTest::newRow("damaged, first file") << "refuse-garbage.qelpkg" << false << refused << "";
}

void TestDownloads::installOnlyWhatDecodes()
{
    QFETCH(QString, download);
    QFETCH(bool, hadFile);
    QFETCH(int, outcome);
    QFETCH(QString, keptAfter);
    QTemporaryDir dir;
    const QString dest = dir.filePath(QStringLiteral("notif.qelpkg"));
    const QString staging = dest + QStringLiteral(".new");
    if (hadFile)
        QVERIFY(QFile::copy(fixture(QStringLiteral("notice-shipped.qelpkg")), dest));
    QVERIFY(QFile::copy(fixture(download), staging));

    QCOMPARE(int(S3PackageDownloads::install(staging, dest, &PromoPackage::isPackage)), outcome);
    QVERIFY(!QFile::exists(staging));
    if (keptAfter.isEmpty())
        QVERIFY(!QFile::exists(dest));
    else
        QCOMPARE(readAll(dest), readAll(fixture(keptAfter)));
}

QTEST_GUILESS_MAIN(TestDownloads)
#include "tst_downloads.moc"
