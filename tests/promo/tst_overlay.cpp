// SPDX-License-Identifier: GPL-3.0-or-later
// Package overlays in the real QML, offscreen: where they lie, which element takes a tap in
// each stacking order, the closing fade, and what the areas open.
#include "OverlayHost.h"
#include "PromoFixtures.h"
#include "PromoPackage.h"
#include "QELCustomView.h"

#include <QPointer>

namespace {

// The fixture package shown full-size over the rig's host, as the notice controller shows it.
QELCustomView* presentPackage(OverlayHost& rig, const QString& package, bool tapClose)
{
    // Builds a view from the fixture file with the "drjt" key and attaches it to the host; a
    // package that cannot be read gives null, and present() passes the null on.
    return QELCustomView::present(
        QELCustomView::initWithDataPath(fixture(package), QStringLiteral("drjt"), tapClose, rig.services()),
        rig.host, false);
}

} // namespace

class TestOverlay : public QObject {
    Q_OBJECT

private slots:
    void liesInThePackagesFrame();
    void tapGoesToTheTopmostElement_data();
    void tapGoesToTheTopmostElement();
    void closingFadesAndRemoves();
    void givenFrameForm();
    void unreadablePackagesMakeNoOverlay();
};

// good.qelpkg places the overlay at its Frame; the picture fills the overlay from its own origin.
void TestOverlay::liesInThePackagesFrame()
{
    OverlayHost rig;
    QVERIFY(rig.show());
    QELCustomView* view = presentPackage(rig, QStringLiteral("good.qelpkg"), true);
    QVERIFY(view);
    QQuickItem* item = view->item();
    QCOMPARE(QRectF(item->x(), item->y(), item->width(), item->height()), QRectF(10, 20, 300, 400));
    auto* picture = item->findChild<QQuickItem*>(QStringLiteral("promoPicture"));
    QVERIFY(picture);
    QCOMPARE(QRectF(picture->x(), picture->y(), picture->width(), picture->height()), QRectF(0, 0, 300, 400));
    // The same label and hash on every run: FNV-1a of the file's bytes.
    const qint32 hash = PromoPackage::dataHash(readAll(fixture(QStringLiteral("good.qelpkg"))));
    QCOMPARE(view->dataHash(), hash);
    // Presenting writes exactly one record, the begin event, with the hash in both fields.
    QCOMPARE(rig.records->lines,
             QStringList({QStringLiteral("begin:NotifView_Show|%1|%1").arg(hash)}));
}

// Every row taps one point and expects exactly one outcome; the areas come from the fixture
// packages.
void TestOverlay::tapGoesToTheTopmostElement_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<bool>("tapClose");
    QTest::addColumn<QPointF>("point");  // in the overlay's content
    QTest::addColumn<qreal>("scrolledTo");
    QTest::addColumn<QString>("expected");  // "open:<address>", "close" or "none"

    const QString good = QStringLiteral("good.qelpkg"), scroll = QStringLiteral("scroll.qelpkg");
    QTest::newRow("area alone") << good << true << QPointF(25, 25) << 0.0 << "open:https://a.example/0";
    // Areas 0 and 1 overlap at this point; the one listed later takes the tap.
    QTest::newRow("overlap: the later area") << good << true << QPointF(75, 75) << 0.0 << "open:https://a.example/1";
    QTest::newRow("outside every area closes") << good << true << QPointF(250, 100) << 0.0 << "close";
    QTest::newRow("outside, no close tap") << good << false << QPointF(250, 100) << 0.0 << "none";
    // With no recipient the address part is empty, and the body's space is percent-encoded.
    QTest::newRow("mail area, no recipient") << good << true << QPointF(225, 325) << 0.0
                                             << "open:mailto:?subject=Hello&body=Body%20text";
    // The area still swallows the tap, so it neither opens the address nor closes the overlay.
    QTest::newRow("file address refused, area keeps the tap") << good << true << QPointF(20, 220) << 0.0 << "none";
    QTest::newRow("area without parameters") << good << true << QPointF(120, 220) << 0.0 << "none";
    QTest::newRow("unknown action") << good << true << QPointF(170, 220) << 0.0 << "none";
    // In the scrolling package the close button lies above the areas, so with tapClose on, the
    // same point closes instead of opening.
    QTest::newRow("scrolling: close button above all") << scroll << true << QPointF(50, 50) << 0.0 << "close";
    QTest::newRow("scrolling, no close tap: area") << scroll << false << QPointF(50, 50) << 0.0
                                                    << "open:https://a.example/top";
    // Scrolled 600 down, the same visible point reaches an area that lies lower in the content.
    QTest::newRow("scrolling: an area further down") << scroll << false << QPointF(50, 150) << 600.0
                                                      << "open:https://a.example/low";
}

void TestOverlay::tapGoesToTheTopmostElement()
{
    QFETCH(QString, package);
    QFETCH(bool, tapClose);
    QFETCH(QPointF, point);
    QFETCH(qreal, scrolledTo);
    QFETCH(QString, expected);

    OverlayHost rig;
    QVERIFY(rig.show());
    QELCustomView* view = presentPackage(rig, package, tapClose);
    QVERIFY(view);
    if (scrolledTo > 0) {
        auto* content = view->item()->findChild<QQuickItem*>(QStringLiteral("promoContent"));
        QVERIFY(content);
        // Scrolls by setting the property directly instead of dragging.
        content->setProperty("contentY", scrolledTo);
    }
    QTest::qWait(20);
    // Rows give points in overlay coordinates, and tap() needs scene coordinates.
    rig.tap(view->item()->mapToScene(point));

    QString got = QStringLiteral("none");
    // Reduces the result to one word so a single table column can state it.
    if (view->closing())
        got = QStringLiteral("close");
    if (!rig.opener.opened.isEmpty()) {
        QCOMPARE(rig.opener.opened.size(), 1);
        // Opening and closing on the same tap fails the row.
        QVERIFY2(got == QLatin1String("none"), "an area opened and the overlay closed");
        // FullyEncoded keeps percent escapes such as %20, matching the table.
        got = QStringLiteral("open:") + rig.opener.opened.first().toString(QUrl::FullyEncoded);
    }
    QCOMPARE(got, expected);
}

void TestOverlay::closingFadesAndRemoves()
{
    OverlayHost rig;
    QVERIFY(rig.show());
    QELCustomView* view = presentPackage(rig, QStringLiteral("good.qelpkg"), true);
    QVERIFY(view);
    QPointer<QQuickItem> item = view->item();
    // A point outside every area, with tapClose on, starts the close.
    rig.tap(item->mapToScene(QPointF(250, 100)));
    QVERIFY(view->closing());
    QVERIFY(item->opacity() > 0.0);  // fading, not gone at once
    // QPointer becomes null once the item is deleted; QTRY_VERIFY keeps polling until the fade
    // ends and it is removed.
    QTRY_VERIFY(item.isNull());
    // The close adds the end record after the begin record.
    QCOMPARE(rig.records->lines.size(), 2);
    QVERIFY(rig.records->lines.at(1).startsWith(QLatin1String("end:NotifView_Show|")));
}

void TestOverlay::givenFrameForm()
{
    OverlayHost rig;
    QVERIFY(rig.show());
    // "Content" makes it scroll; the picture covers the visible area; no analytics.
    QELCustomView* view = QELCustomView::present(
        QELCustomView::initWithFrame(QRectF(5, 6, 100, 200), fixture(QStringLiteral("scroll.qelpkg")),
                                     QStringLiteral("drjt"), false, rig.services()),
        rig.host, false);
    QVERIFY(view);
    QCOMPARE(view->frame(), QRectF(5, 6, 100, 200));
    // The package's content is larger than the frame (300×600 against 100×200), so the overlay
    // scrolls.
    QVERIFY(view->scrolls());
    QCOMPARE(view->contentSize(), QSizeF(300, 600));
    // The picture follows the visible frame, not the content size.
    QCOMPARE(view->pictureRect(), QRectF(0, 0, 100, 200));
    QVERIFY(rig.records->lines.isEmpty());
    // A package without "Frame" still makes an overlay in a given rectangle.
    QVERIFY(QELCustomView::initWithFrame(QRectF(0, 0, 10, 10), fixture(QStringLiteral("no-frame.qelpkg")),
                                         QStringLiteral("drjt"), false, rig.services()));
    // An archive with nothing under the key: an overlay without picture or areas.
    const auto empty = QELCustomView::initWithFrame(QRectF(0, 0, 10, 10), fixture(QStringLiteral("refuse-other-key.qelpkg")),
                                                    QStringLiteral("drjt"), false, rig.services());
    QVERIFY(empty);
    // This file fails PromoPackage::decode, yet this form still returns a view, with neither
    // picture nor areas.
    QVERIFY(!empty->hasImage());
    QVERIFY(empty->list().isEmpty());
}

void TestOverlay::unreadablePackagesMakeNoOverlay()
{
    OverlayHost rig;
    const PromoServices services = rig.services();
    // A file that cannot be read gives null before any analytics event begins.
    QVERIFY(!QELCustomView::initWithDataPath(fixture(QStringLiteral("missing.qelpkg")), QStringLiteral("drjt"), true,
                                             services));
    QVERIFY(rig.records->lines.isEmpty());  // nothing read, nothing begun
    // Read but without "Frame": no overlay, though the event was begun.
    QVERIFY(!QELCustomView::initWithDataPath(fixture(QStringLiteral("no-frame.qelpkg")), QStringLiteral("drjt"), true,
                                             services));
    // The begin record is written when the file is read, before the missing Frame is noticed.
    QCOMPARE(rig.records->lines.size(), 1);
    // Unreadable bytes give null even when the caller supplies a frame.
    QVERIFY(!QELCustomView::initWithFrame(QRectF(0, 0, 10, 10), fixture(QStringLiteral("refuse-garbage.qelpkg")),
                                          QStringLiteral("drjt"), true, services));
    // present() passes a null view through as null.
    QVERIFY(!QELCustomView::present(nullptr, rig.host, false));
}

QTEST_MAIN(TestOverlay)
#include "tst_overlay.moc"
