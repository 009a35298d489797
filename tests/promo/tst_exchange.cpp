// SPDX-License-Identifier: GPL-3.0-or-later
// The advertisement exchange: the data source's fallbacks, new rows after "kEventADUpdated",
// and what a row tap posts (only "evJumpTo", only with web, mail or store addresses), in the
// model and through the real list offscreen.
#include "ADExchangeModel.h"
#include "NotificationCenter.h"
#include "OverlayHost.h"
#include "PromoFixtures.h"
#include "QELADExangeDataSource.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>

namespace {

// A notification name with its info, as an observer received it.
struct Posted {
    QString name;
    QVariantMap info;
};

// Keeps whatever fetch was handed, so a test can call the check or the updated or failed callback
// itself and nothing goes over the network.
struct ListDownloads : PackageDownloads {
    QString url, dest;
    Check accept;
    std::function<void()> updated, failed;
    void fetch(const QString& u, const QString& d, Check a, std::function<void()> up, std::function<void()> f) override
    {
        url = u;
        dest = d;
        accept = std::move(a);
        updated = std::move(up);
        failed = std::move(f);
    }
};

// Wires a data source to a notification center, the recording downloads and a list path in a
// temporary home, and records each post of the three names the tests watch.
struct ExchangeRig {
    QTemporaryDir home;
    NotificationCenter center;
    ListDownloads downloads;
    PromoContext context;
    QELADExangeDataSource source{&context};
    QList<Posted> posted;
    QObject receiver;

    ExchangeRig()
    {
        context.notifications = &center;
        context.downloads = &downloads;
        // The downloaded list lives in the temporary home and is absent until install copies one
        // there.
        context.adListPath = home.filePath(QStringLiteral("ad.plist"));
        // The URL is only compared with what fetch received; nothing connects to it.
        context.adListUrl = QStringLiteral("http://127.0.0.1:9/pkg/tavrin-tuner/ad.plist");
        // The shipped fallback list holds one row.
        context.shippedAdList = fixture(QStringLiteral("ad-one.plist"));
        for (const char* name : {"evJumpTo", "kTuningModeChanged", "kEventADUpdated"}) {
            const QString n = QString::fromLatin1(name);
            // n is captured by value because the loop's variable goes out of scope before any
            // post.
            center.addObserver(&receiver, n, [this, n](const QVariantMap& info) { posted.append({n, info}); });
        }
    }
    // Removes the old file first because QFile::copy does not overwrite an existing file.
    void install(const QString& fixtureName)
    {
        QFile::remove(context.adListPath);
        QVERIFY(QFile::copy(fixture(fixtureName), context.adListPath));
    }
};

// The item of that object name under `item` in the visual tree (list rows have no QObject
// parent there).
QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    // Depth-first over child items, returning the first item whose object name matches.
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Reads the title role of each row in column 0.
QStringList titles(const QAbstractItemModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data(int(ADExchangeModel::Role::Title)).toString();
    return out;
}

} // namespace

class TestExchange : public QObject {
    Q_OBJECT

private slots:
    void fallsBackToTheShippedList();
    void newListReloadsTheRows();
    void rowTapPostsOnlySafeJumps_data();
    void rowTapPostsOnlySafeJumps();
    void realListPostsTheTappedRow();
};

// Reads the rows with no downloaded list, then with a damaged one, then with the shipped list
// damaged too.
void TestExchange::fallsBackToTheShippedList()
{
    ExchangeRig rig;
    QCOMPARE(rig.source.items().size(), 1);  // no downloaded list yet: the shipped one
    // Each ignoreMessage expects one such warning, and the test fails if it is not logged.
    const QRegularExpression logLine(QStringLiteral("^Failed to read artical data stuct\\. Error: \\S"));
    rig.install(QStringLiteral("ad-garbage.plist"));
    QTest::ignoreMessage(QtWarningMsg, logLine);
    rig.source.reload();
    // The damaged download is logged and the shipped list's one row is used instead.
    QCOMPARE(rig.source.items().size(), 1);
    QTest::ignoreMessage(QtWarningMsg, logLine);
    // Two warnings this time: the downloaded list and the new shipped list both fail to read.
    QTest::ignoreMessage(QtWarningMsg, logLine);
    rig.context.shippedAdList = fixture(QStringLiteral("ad-root-array.plist"));
    rig.source.reload();
    QVERIFY(rig.source.items().isEmpty());  // neither readable: no rows
}

void TestExchange::newListReloadsTheRows()
{
    ExchangeRig rig;
    ADExchangeModel model;
    model.setSource(&rig.source, &rig.center);
    // The tester checks the model's signals and row counts stay consistent through the reload
    // below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(titles(model), QStringList({QStringLiteral("First")}));
    // The icon is double density: 88 pixels show as 44 points.
    QCOMPARE(model.index(0, 0).data(int(ADExchangeModel::Role::IconWidth)).toReal(), 44.0);

    // checkNewAD only hands the URL, the destination and the check to the downloads object.
    rig.source.checkNewAD();
    QCOMPARE(rig.downloads.url, rig.context.adListUrl);
    QCOMPARE(rig.downloads.dest, rig.context.adListPath);
    // A list that does not parse is never installed.
    QVERIFY(!rig.downloads.accept(readAll(fixture(QStringLiteral("ad-garbage.plist")))));
    rig.install(QStringLiteral("ad-new.plist"));
    // Runs the stored callback as if the download had finished; the source posts "kEventADUpdated"
    // with empty info, and the model, observing it, reloads the rows.
    rig.downloads.updated();
    QCOMPARE(rig.posted.size(), 1);
    QCOMPARE(rig.posted.at(0).name, QStringLiteral("kEventADUpdated"));
    QVERIFY(rig.posted.at(0).info.isEmpty());
    QCOMPARE(titles(model), QStringList({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
}

// Rows of the ad-jumps.plist fixture, each tapped once.
void TestExchange::rowTapPostsOnlySafeJumps_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("posted");  // the "url" posted with "evJumpTo"; empty: nothing
    QTest::newRow("store and web candidates") << 0 << "itms-apps://store.example/app|https://a.example/jump";
    QTest::newRow("another notification name") << 1 << "";
    QTest::newRow("a local file") << 2 << "";
    QTest::newRow("no ename") << 3 << "";
    // Of that row's candidates only the web address is kept and posted.
    QTest::newRow("unsafe candidate dropped") << 4 << "https://a.example/mixed";
    // Row 5 lies past the fixture's last row, so selecting it posts nothing.
    QTest::newRow("past the last row") << 5 << "";
}

// A tap posts either nothing or exactly one "evJumpTo" whose info holds only the "url".
void TestExchange::rowTapPostsOnlySafeJumps()
{
    QFETCH(int, row);
    QFETCH(QString, posted);
    ExchangeRig rig;
    rig.install(QStringLiteral("ad-jumps.plist"));
    ADExchangeModel model;
    model.setSource(&rig.source, &rig.center);
    model.didSelectRow(row);
    if (posted.isEmpty()) {
        QVERIFY(rig.posted.isEmpty());
        return;
    }
    QCOMPARE(rig.posted.size(), 1);
    QCOMPARE(rig.posted.at(0).name, QStringLiteral("evJumpTo"));
    QCOMPARE(rig.posted.at(0).info, QVariantMap({{QStringLiteral("url"), posted}}));
}

// Builds the real QELADExchangerTabelView offscreen, taps its second row and checks that row's
// address is posted.
void TestExchange::realListPostsTheTappedRow()
{
    ExchangeRig rig;
    rig.install(QStringLiteral("ad-new.plist"));
    // The current source is set before the list is created and cleared at the end, before the rig
    // it points into is destroyed.
    QELADExangeDataSource::setCurrent(&rig.source);
    OverlayHost host;
    QQmlComponent component(&host.engine);
    component.setData("import QtQuick\nimport Tavrin.Promo\nQELADExchangerTabelView { width: 320; height: 300 }", QUrl());
    auto* list = qobject_cast<QQuickItem*>(component.create());
    QVERIFY2(list, qPrintable(component.errorString()));
    list->setParentItem(host.host);
    QVERIFY(host.show());
    // Rows appear only after the window is shown and laid out, hence the polling.
    QTRY_VERIFY(findItem(list, QStringLiteral("adRow1")));
    QQuickItem* row = findItem(list, QStringLiteral("adRow1"));
    // The row's left 130 points show the pattern; a tap anywhere on the row counts.
    host.tap(row->mapToScene(QPointF(200, row->height() / 2)));
    QCOMPARE(rig.posted.size(), 1);
    QCOMPARE(rig.posted.at(0).info.value(QStringLiteral("url")).toString(), QStringLiteral("https://a.example/beta"));
    // The list has a parent item but no QObject parent, so it is deleted here.
    delete list;
    QELADExangeDataSource::setCurrent(nullptr);
}

QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
