// SPDX-License-Identifier: GPL-3.0-or-later
// The notice controller's flags (one table per presentation form), the notice cycle over
// downloads, the advertisement controller, and the first-run key in a comma-decimal locale.
#include "DefaultsStore.h"
#include "OverlayHost.h"
#include "PromoFixtures.h"
#include "QELADController.h"
#include "QELCustomView.h"
#include "QELNotifController.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>

namespace {

// Downloads that the test answers: deliver() installs a file and reports it, as a 200 does.
struct ScriptedDownloads : PackageDownloads {
    // One request as the controller handed it over: `accept` decides whether a body is taken, and
    // `updated` and `failed` are the controller's callbacks, held here until deliver() ends the
    // request.
    struct Fetch {
        QString url;
        QString dest;
        Check accept;
        std::function<void()> updated;
        std::function<void()> failed;
    };
    QList<Fetch> fetches;

    // Only records the request and answers nothing, so each test chooses when a download ends and
    // how: success, failure, or no answer at all.
    void fetch(const QString& url, const QString& dest, Check accept, std::function<void()> updated,
               std::function<void()> failed) override
    {
        fetches.append({url, dest, std::move(accept), std::move(updated), std::move(failed)});
    }
    // Ends fetch i with `file` as the new body (empty: a failure); the functions are dropped.
    void deliver(int i, const QString& file)
    {
        // takeAt removes the entry before any callback runs, so later fetches move down one index,
        // and a callback that starts a new fetch appends to the list instead of disturbing this
        // one.
        Fetch f = fetches.takeAt(i);
        if (file.isEmpty()) {
            f.failed();
            return;
        }
        const QByteArray bytes = readAll(file);
        // A body the check refuses leaves `dest` untouched and calls neither callback;
        // badDownloadKeepsThePreviousNotice depends on this.
        if (!f.accept(bytes))
            return;
        QFile out(f.dest);
        // QVERIFY returns from deliver() on failure, so updated() is then never called.
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        // Called only after the file is written and closed, so a controller that reads `dest` in
        // its report sees the whole new body.
        f.updated();
    }
};

// Goes into the first-run key; firstRunKeyInACommaLocale expects it as the "4242" prefix.
constexpr int kStoreId = 4242;
// The key the notice tests pass as the "shown" flag and then read back from the defaults.
const QString kShown = QStringLiteral("showed");

// Each test builds its own rig, so the defaults file and the downloaded package start absent in a
// fresh temporary home.
struct NoticeRig {
    QTemporaryDir home;
    // Declared after `home`, because its initializer needs the directory path; `dest` relies on
    // the same member order.
    DefaultsStore defaults{home.filePath(QStringLiteral("prefs.ini"))};
    ScriptedDownloads downloads;
    OverlayHost overlay;
    PromoContext context;
    QString dest = home.filePath(QStringLiteral("notif.qelpkg"));
    // The same key the controller writes, computed once so tests can preset it and read it back.
    QString firstRun = QELNotifController::firstRunKey(kStoreId);

    NoticeRig()
    {
        context.defaults = &defaults;
        context.downloads = &downloads;
        context.views = overlay.services();
        // The shipped fixture is the one whose frame has x == 1, which which() reports as
        // "shipped".
        context.shippedNotice = fixture(QStringLiteral("notice-shipped.qelpkg"));
        context.shippedAd = fixture(QStringLiteral("notice-shipped.qelpkg"));
        context.storeIdentifier = kStoreId;
    }
    void setDownloaded(bool yes)
    {
        // With `yes` false nothing is written, so `dest` stays absent; QFile::copy would fail if
        // `dest` already existed.
        if (yes)
            QVERIFY(QFile::copy(fixture(QStringLiteral("notice-downloaded.qelpkg")), dest));
    }
    // "shipped", "downloaded" or "none", told apart by the overlays' frames.
    static QString which(const QELCustomView* view)
    {
        if (!view)
            return QStringLiteral("none");
        // Any frame x other than 1 counts as the downloaded fixture.
        return view->frame().x() == 1 ? QStringLiteral("shipped") : QStringLiteral("downloaded");
    }
    // An unset key gives an invalid QVariant, which the tests use to prove a flag was never
    // written.
    QVariant flag(const QString& key) const { return defaults.value(key); }
};

} // namespace

class TestNotices : public QObject {
    Q_OBJECT

private slots:
    void withShownKey_data();
    void withShownKey();
    void withoutShownKey_data();
    void withoutShownKey();
    void inGivenFrame_data();
    void inGivenFrame();
    void noHostChangesNothing();
    void noticeCycleOverDownloads();
    void controllerLivesUntilItsDownloadEnds();
    void badDownloadKeepsThePreviousNotice();
    void advertisementShowsEveryTime();
    void firstRunKeyInACommaLocale();
};

// Full-size form with a shown key. A notice shown already blocks everything; otherwise the
// downloaded notice appears only when the first-run flag was set before, and the shipped one only
// on a first run with nothing downloaded.
void TestNotices::withShownKey_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<bool>("firstRunBefore");
    QTest::addColumn<QString>("overlay");
    QTest::newRow("shown already: nothing changes") << true << true << false << "none";
    QTest::newRow("downloaded, not the first run") << false << true << true << "downloaded";
    QTest::newRow("downloaded, first run") << false << true << false << "none";
    QTest::newRow("nothing downloaded, first run") << false << false << false << "shipped";
    QTest::newRow("nothing downloaded, later run") << false << false << true << "none";
}

void TestNotices::withShownKey()
{
    QFETCH(bool, shownBefore);
    QFETCH(bool, downloaded);
    QFETCH(bool, firstRunBefore);
    QFETCH(QString, overlay);
    NoticeRig rig;
    rig.defaults.setBoolean(kShown, shownBefore);
    rig.defaults.setBoolean(rig.firstRun, firstRunBefore);
    rig.setDownloaded(downloaded);

    // An empty URL starts no download, so only the presets and the file at `dest` decide the
    // result.
    auto controller = QELNotifController::initNotifControl(rig.context, QString(), rig.dest, kShown);
    QELCustomView* view = controller->showViewIn(rig.overlay.host);
    QCOMPARE(NoticeRig::which(view), overlay);
    if (view)
        QVERIFY(view->item()->opacity() < 1.0);  // fading in
    // The shown flag ends true in every row, even in those where nothing appears.
    QCOMPARE(rig.flag(kShown).toBool(), true);
    // The first-run flag is left as preset only when the notice was shown already. Example: row
    // one presets false and keeps false; in every other row it becomes true.
    QCOMPARE(rig.flag(rig.firstRun).toBool(), shownBefore ? firstRunBefore : true);
}

// Without a shown key the shipped notice appears whenever nothing is downloaded, whatever the
// first-run flag says.
void TestNotices::withoutShownKey_data()
{
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<bool>("firstRunBefore");
    QTest::addColumn<QString>("overlay");
    QTest::newRow("downloaded, not the first run") << true << true << "downloaded";
    QTest::newRow("downloaded, first run") << true << false << "none";
    QTest::newRow("nothing downloaded, first run") << false << false << "shipped";
    QTest::newRow("nothing downloaded, later run") << false << true << "shipped";
}

void TestNotices::withoutShownKey()
{
    QFETCH(bool, downloaded);
    QFETCH(bool, firstRunBefore);
    QFETCH(QString, overlay);
    NoticeRig rig;
    rig.defaults.setBoolean(rig.firstRun, firstRunBefore);
    rig.setDownloaded(downloaded);

    auto controller = QELNotifController::initNotifControl(rig.context, QString(), rig.dest, QString());
    QELCustomView* view = controller->showViewIn(rig.overlay.host);
    QCOMPARE(NoticeRig::which(view), overlay);
    if (view)
        QCOMPARE(view->item()->opacity(), 1.0);  // no fade
    QCOMPARE(rig.flag(rig.firstRun).toBool(), true);
    // With no shown key passed, the controller never writes kShown.
    QVERIFY(!rig.flag(kShown).isValid());
}

// Given-frame form: only a downloaded package can appear, and the first-run flag plays no part.
void TestNotices::inGivenFrame_data()
{
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<bool>("shows");
    QTest::newRow("key, downloaded") << true << false << true << true;
    QTest::newRow("key, shown already") << true << true << true << false;
    QTest::newRow("key, nothing downloaded (no shipped fallback)") << true << false << false << false;
    QTest::newRow("no key, downloaded") << false << false << true << true;
    QTest::newRow("no key, nothing downloaded") << false << false << false << false;
}

void TestNotices::inGivenFrame()
{
    QFETCH(bool, withKey);
    QFETCH(bool, shownBefore);
    QFETCH(bool, downloaded);
    QFETCH(bool, shows);
    NoticeRig rig;
    rig.defaults.setBoolean(kShown, shownBefore);
    rig.setDownloaded(downloaded);
    auto controller = QELNotifController::initNotifControl(rig.context, QString(), rig.dest,
                                                           withKey ? kShown : QString());
    // The explicit rectangle replaces the package's own frame, as the check below shows.
    QELCustomView* view = controller->showViewIn(rig.overlay.host, QRectF(3, 4, 50, 60));
    QCOMPARE(view != nullptr, shows);
    if (view)
        QCOMPARE(view->frame(), QRectF(3, 4, 50, 60));
    // Written only when keyed and shown. Example: "key, shown already" presets true and stays
    // true; "no key, downloaded" stays unset, which reads as false.
    QCOMPARE(rig.flag(kShown).toBool(), shownBefore || (withKey && shows));
    QVERIFY(!rig.flag(rig.firstRun).isValid());  // the first-run flag is not this form's
}

// A null host must return no view and leave both flags unwritten.
void TestNotices::noHostChangesNothing()
{
    NoticeRig rig;
    auto controller = QELNotifController::initNotifControl(rig.context, QString(), rig.dest, kShown);
    QVERIFY(!controller->showViewIn(nullptr));
    QVERIFY(!rig.flag(kShown).isValid());
    QVERIFY(!rig.flag(rig.firstRun).isValid());
}

// Several runs against one rig, so the flags and the file at `dest` carry over from run to run, as
// across app launches.
void TestNotices::noticeCycleOverDownloads()
{
    NoticeRig rig;
    // Downloads are scripted, so this address is only compared with the recorded fetch and never
    // contacted.
    const QString url = QStringLiteral("http://127.0.0.1:9/qelpkgs/tavrintuner_notif.qelpkg");
    const auto run = [&] {
        auto controller = QELNotifController::initNotifControl(rig.context, url, rig.dest, kShown);
        return NoticeRig::which(controller->showViewIn(rig.overlay.host));
    };
    // First run: the shipped notice; the download goes out for the destination.
    QCOMPARE(run(), QStringLiteral("shipped"));
    QCOMPARE(rig.downloads.fetches.size(), 1);
    QCOMPARE(rig.downloads.fetches.at(0).url, url);
    QCOMPARE(rig.downloads.fetches.at(0).dest, rig.dest);
    rig.downloads.deliver(0, fixture(QStringLiteral("notice-downloaded.qelpkg")));  // 200
    // The report of a new body resets the shown flag, so the new notice appears once.
    QCOMPARE(rig.flag(kShown).toBool(), false);
    // Second run: the downloaded notice once; the download is unchanged (304: no report).
    QCOMPARE(run(), QStringLiteral("downloaded"));
    // Dropping the fetch unanswered calls no callback, as for an unchanged file; the flag set by
    // the run above stays true.
    rig.downloads.fetches.clear();
    QCOMPARE(run(), QStringLiteral("none"));
    // A failed download changes nothing either.
    rig.downloads.deliver(0, QString());
    QCOMPARE(run(), QStringLiteral("none"));
    QCOMPARE(rig.flag(kShown).toBool(), true);
}

void TestNotices::controllerLivesUntilItsDownloadEnds()
{
    NoticeRig rig;
    std::weak_ptr<QELNotifController> weak;
    {
        auto controller = QELNotifController::initNotifControl(rig.context, QStringLiteral("http://127.0.0.1:9/n"),
                                                               rig.dest, kShown);
        controller->showViewIn(rig.overlay.host);
        // A weak_ptr owns nothing, so it shows when the last owner lets go.
        weak = controller;
    }
    // The local owner is gone; the test expects the pending fetch to keep the controller alive.
    QVERIFY(!weak.expired());
    rig.downloads.deliver(0, fixture(QStringLiteral("notice-downloaded.qelpkg")));
    // deliver() destroys the Fetch and its functions at its end, and with them the last owner.
    QVERIFY(weak.expired());
    QCOMPARE(rig.flag(kShown).toBool(), false);  // its report still arrived
}

// The previous download is already at `dest` and marked shown before the new body arrives.
void TestNotices::badDownloadKeepsThePreviousNotice()
{
    NoticeRig rig;
    rig.setDownloaded(true);
    rig.defaults.setBoolean(kShown, true);
    auto controller = QELNotifController::initNotifControl(rig.context, QStringLiteral("http://127.0.0.1:9/n"),
                                                           rig.dest, kShown);
    // Released before delivery, so only the fetch's stored callbacks are left to act.
    controller.reset();
    // This fixture is one the decoder refuses (see tst_promopackage), so `accept` rejects it:
    // nothing is written and updated() is not called.
    rig.downloads.deliver(0, fixture(QStringLiteral("refuse-frame-huge.qelpkg")));
    QCOMPARE(readAll(rig.dest), readAll(fixture(QStringLiteral("notice-downloaded.qelpkg"))));
    QCOMPARE(rig.flag(kShown).toBool(), true);
}

// The advertisement controller takes no shown key and touches neither flag.
void TestNotices::advertisementShowsEveryTime()
{
    NoticeRig rig;
    const QString dest = rig.home.filePath(QStringLiteral("ad.qelpkg"));
    auto controller = QELADController::initADControl(rig.context, QString(), dest);
    QELCustomView* first = controller->showViewIn(rig.overlay.host);
    QELCustomView* second = controller->showViewIn(rig.overlay.host);
    QCOMPARE(NoticeRig::which(first), QStringLiteral("shipped"));
    QCOMPARE(NoticeRig::which(second), QStringLiteral("shipped"));
    // Advertisement views are built without tap-to-close.
    QVERIFY(!first->tapClose());
    // Copied between calls with no download: the next show already picks up the new file at
    // `dest`.
    QVERIFY(QFile::copy(fixture(QStringLiteral("notice-downloaded.qelpkg")), dest));
    QCOMPARE(NoticeRig::which(controller->showViewIn(rig.overlay.host)), QStringLiteral("downloaded"));
    QCOMPARE(NoticeRig::which(controller->showViewIn(rig.overlay.host, QRectF(0, 0, 9, 9))), QStringLiteral("downloaded"));
    QVERIFY(!rig.flag(kShown).isValid());
    QVERIFY(!rig.flag(rig.firstRun).isValid());
}

void TestNotices::firstRunKeyInACommaLocale()
{
    // Build a German locale for the C library (which prints 1.0 as "1,000000") and make it
    // the process's, with Qt's default locale German too.
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty())
        QSKIP("localedef is not installed");
    QTemporaryDir dir;
    // Compiles de_DE into the temporary directory, so the test does not depend on locales
    // installed on the system.
    const int rc = QProcess::execute(localedef, {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                                 QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("de_DE.UTF-8"))});
    // Any other code means no usable locale, so the test is skipped, not failed.
    if (rc != 0 && rc != 1)  // 1: warnings only
        QSKIP("the German locale could not be built");
    // LOCPATH makes the C library look for locales in the temporary directory.
    qputenv("LOCPATH", dir.path().toLocal8Bit());
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QSKIP("the German locale could not be selected");
    char printed[32];
    std::snprintf(printed, sizeof printed, "%f", 1.0);
    // If the C locale were not really switched, the key check below would prove nothing.
    QCOMPARE(QByteArray(printed), QByteArray("1,000000"));  // the locale is really in force
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    // The number in the key keeps a point under a comma locale; a comma here would give a
    // different key from the one written under the C locale.
    QCOMPARE(QELNotifController::firstRunKey(kStoreId), QStringLiteral("4242_1.000000_inited"));
    NoticeRig rig;
    QELNotifController::initNotifControl(rig.context, QString(), rig.dest, kShown)->showViewIn(rig.overlay.host);
    // The controller writes exactly that key during a real show.
    QVERIFY(rig.defaults.boolean(QStringLiteral("4242_1.000000_inited")));

    // Other slots in the same process run after this one, so both locales go back to C.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

QTEST_MAIN(TestNotices)
#include "tst_notices.moc"
