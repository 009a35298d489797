// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner and the tuning-management screens: opening them on the current selection, and
// keeping the tuner's selection right after the screens removed or edited records.
#include "QELStringLabel.h"
#include "QELViewController.h"
#include "TunerFakes.h"

#include "NotificationCenter.h"
#include "PlatformServices.h"

#include <QtTest>

namespace {

// Records each presentTuningScreens call with its tab and selection instead of opening any
// screens.
struct FakePresenter : TuningScreensPresenter {
    QList<QPair<TuningTab, TuningIndexPath>> calls;
    void presentTuningScreens(TuningTab tab, TuningIndexPath selection) override
    {
        calls.append({tab, selection});
    }
};

// Every record is titled "E A D G " with a trailing space and uses octaves 1122. The name set here
// is what tuningTitle reports for a custom row, as the expected "C2" shows.
QVariantMap named(const QString& name, const QString& note = QStringLiteral("EADG0000"))
{
    QVariantMap r = tuningRecord(QStringLiteral("E A D G "), note, QStringLiteral("1122"));
    r.insert(QStringLiteral("name"), name);
    return r;
}

// Four custom tunings C0..C3 and four favourites F0..F3 (naming presets (0,0), (0,1), (1,0)
// and (0,0) again), a notification centre, and a controller on a saved selection.
struct StoreRig {
    FakeTunings tunings = sampleCatalogue();
    FakePrefs prefs;
    FakeUsage usage;
    FakePresenter presenter;
    NotificationCenter center;
    CenterNotifications notifications{center};
    std::unique_ptr<QELViewController> vc;

    StoreRig()
    {
        QVariantList custom;
        for (int i = 0; i < 4; ++i)
            custom << named(QStringLiteral("C%1").arg(i));
        // Custom tunings form a single section, section 0, holding C0..C3.
        tunings.custom = {custom};
        auto fav = [](int sec, int row) { return QVariantMap{{"sec", sec}, {"row", row}}; };
        // Favourite rows 0 and 3 both name preset (0,0), which is why removing rows before row 3
        // can still leave "Standard" selected on tab 0.
        tunings.favs = {fav(0, 0), fav(0, 1), fav(1, 0), fav(0, 0)};
    }
    // Saved preferences place the controller on (tab, section 0, row) when viewDidLoad restores
    // them. With the timer off, ticks run only when a test calls them.
    QELViewController& start(int tab, int row, bool withPresenter = true)
    {
        prefs.values = {{"version", "1.000000"}, {"tab", tab}, {"row", row}, {"section", 0}};
        QELViewController::Services s;
        s.tunings = &tunings;
        s.prefs = &prefs;
        s.usage = &usage;
        s.notifications = &notifications;
        // With no presenter, showModeSlectionView can only log its usage entry.
        s.tuningScreens = withPresenter ? &presenter : nullptr;
        s.startTimer = false;
        vc = std::make_unique<QELViewController>(s);
        vc->viewDidLoad();
        return *vc;
    }
    // What the screens do: drop rows of one list, then post the change.
    void remove(int tab, const QList<int>& rows, const QVariantList& posted)
    {
        QList<int> sorted = rows;
        // Rows are removed highest first so each removeAt leaves the indices still to be removed
        // in place. For {0, 3} on four rows, row 3 goes first and then row 0.
        std::sort(sorted.begin(), sorted.end(), std::greater<int>());
        if (tab == 1) {
            QVariantList section = tunings.custom.at(0).toList();
            for (int r : sorted)
                section.removeAt(r);
            tunings.custom = {section};
        } else {
            for (int r : sorted)
                tunings.favs.removeAt(r);
        }
        // The store is already changed when the notification arrives, so the controller reads the
        // new lists.
        center.post(QStringLiteral("kTuningStoreChanged"),
                    {{"tab", tab}, {"section", 0}, {"removedRows", posted}});
    }
    QList<int> tags() const
    {
        QList<int> out;
        for (QELStringLabel* l : vc->stringWidgets())
            out << l->tag();
        return out;
    }
};

// Converts rows into the QVariantList form that the notification carries.
QVariantList variants(const QList<int>& rows)
{
    QVariantList out;
    for (int r : rows)
        out << r;
    return out;
}

} // namespace

class TestTuningScreens : public QObject {
    Q_OBJECT

private slots:
    void buttonOpensScreensOnTheSelection_data();
    void buttonOpensScreensOnTheSelection();
    void removedRowsMoveOrDropTheSelection_data();
    void removedRowsMoveOrDropTheSelection();
    void removedRowsToleratesOddLists();
    void editedCurrentRecordIsShownAnew();
};

void TestTuningScreens::buttonOpensScreensOnTheSelection_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("withPresenter");
    // Tab 0 is favourites, 1 is custom and 2 is presets.
    QTest::addRow("custom row 2") << 1 << 2 << true;
    QTest::addRow("favourite row 3") << 0 << 3 << true;
    QTest::addRow("preset row 1") << 2 << 1 << true;
    QTest::addRow("no presenter: page view only") << 1 << 2 << false;
}

void TestTuningScreens::buttonOpensScreensOnTheSelection()
{
    QFETCH(int, tab);
    QFETCH(int, row);
    QFETCH(bool, withPresenter);
    StoreRig rig;
    QELViewController& vc = rig.start(tab, row, withPresenter);
    vc.showModeSlectionView();
    // The usage entry is logged with the tab number whether or not a presenter exists.
    QCOMPARE(rig.usage.named("track:"), QStringList{QStringLiteral("track:QELTuningController:%1").arg(tab)});
    if (!withPresenter) {
        QVERIFY(rig.presenter.calls.isEmpty());
        return;
    }
    QCOMPARE(rig.presenter.calls.size(), 1);
    QCOMPARE(rig.presenter.calls.first().first, static_cast<TuningTab>(tab));
    // The section is 0 because start() always saves section 0.
    QCOMPARE(rig.presenter.calls.first().second, (TuningIndexPath{0, row}));
}

void TestTuningScreens::removedRowsMoveOrDropTheSelection_data()
{
    QTest::addColumn<int>("tab");         // the tuner's tab
    QTest::addColumn<int>("row");         // and row
    QTest::addColumn<int>("changedTab");  // the list the screens changed
    QTest::addColumn<QList<int>>("removed");
    QTest::addColumn<int>("wantTab");
    QTest::addColumn<int>("wantRow");
    QTest::addColumn<QString>("wantTitle");
    // Each removed row before the selection moves it down by one: 2 → 1 here and 2 → 0 for two
    // rows.
    QTest::addRow("custom: one before") << 1 << 2 << 1 << QList<int>{0} << 1 << 1 << "C2";
    QTest::addRow("custom: two before") << 1 << 2 << 1 << QList<int>{1, 0} << 1 << 0 << "C2";
    QTest::addRow("custom: after only") << 1 << 2 << 1 << QList<int>{3} << 1 << 2 << "C2";
    // Row 3 lies after the selection, so only row 0 counts: 2 − 1 = 1.
    QTest::addRow("custom: before and after") << 1 << 2 << 1 << QList<int>{0, 3} << 1 << 1 << "C2";
    // Removing the selected row itself drops the selection to the first preset, (2, 0, 0).
    QTest::addRow("custom: own row") << 1 << 2 << 1 << QList<int>{2} << 2 << 0 << "Standard";
    QTest::addRow("custom: all") << 1 << 1 << 1 << QList<int>{0, 1, 2, 3} << 2 << 0 << "Standard";
    QTest::addRow("custom: nothing removed") << 1 << 3 << 1 << QList<int>{} << 1 << 3 << "C3";
    // A change to the favourites leaves a custom selection alone.
    QTest::addRow("custom: other list changed") << 1 << 2 << 0 << QList<int>{0, 1} << 1 << 2 << "C2";
    QTest::addRow("favourite: one before") << 0 << 2 << 0 << QList<int>{1} << 0 << 1 << "E A D G";
    QTest::addRow("favourite: own row") << 0 << 1 << 0 << QList<int>{1} << 2 << 0 << "Standard";
    // Row 3 moves to 0 and still names preset (0,0). The tab stays 0 while the title reads
    // "Standard".
    QTest::addRow("favourite: last one left") << 0 << 3 << 0 << QList<int>{0, 1, 2} << 0 << 0 << "Standard";
    // A preset selection is unaffected by changes to the custom list.
    QTest::addRow("preset tab untouched") << 2 << 1 << 1 << QList<int>{0} << 2 << 1 << "D A D G B E";
}

void TestTuningScreens::removedRowsMoveOrDropTheSelection()
{
    QFETCH(int, tab);
    QFETCH(int, row);
    QFETCH(int, changedTab);
    QFETCH(QList<int>, removed);
    QFETCH(int, wantTab);
    QFETCH(int, wantRow);
    QFETCH(QString, wantTitle);
    StoreRig rig;
    QELViewController& vc = rig.start(tab, row);
    QCOMPARE(vc.currentTab(), tab);
    // Clearing the usage log lets the checks below see only entries made by the refresh.
    rig.usage.log.clear();
    rig.remove(changedTab, removed, variants(removed));
    QCOMPARE(vc.currentTab(), wantTab);
    QCOMPARE(vc.currentTuningMode(), (TuningIndexPath{0, wantRow}));
    QCOMPARE(vc.tuningTitle(), wantTitle);
    QVERIFY(!vc.stringWidgets().isEmpty());
    // The valid selection is what gets saved.
    QCOMPARE(rig.prefs.values.value("tab").toInt(), wantTab);
    QCOMPARE(rig.prefs.values.value("row").toInt(), wantRow);
    QCOMPARE(rig.prefs.values.value("section").toInt(), 0);
    // A refresh is not the user's choice: nothing is recorded as one.
    QVERIFY(rig.usage.named("Tab_Set").isEmpty());
    QVERIFY(rig.usage.named("TuningMode_Set").isEmpty());
}

void TestTuningScreens::removedRowsToleratesOddLists()
{
    // Duplicates count once, texts and negative rows are ignored, a missing list removes nothing.
    StoreRig rig;
    QELViewController& vc = rig.start(1, 3);
    // The store loses only row 0. The posted list repeats 0 and adds a text, a negative and a
    // fraction. The resulting row 2 shows that one removal was counted; had 1.5 counted as row 1,
    // the row would be 1.
    rig.remove(1, {0}, QVariantList{0, 0, QStringLiteral("x"), -4, 1.5});
    QCOMPARE(vc.currentTuningMode(), (TuningIndexPath{0, 2}));
    QCOMPARE(vc.tuningTitle(), QStringLiteral("C3"));
    // A post with no section and no removedRows leaves the selection as it is.
    rig.center.post(QStringLiteral("kTuningStoreChanged"), {{"tab", 1}});
    QCOMPARE(vc.currentTuningMode(), (TuningIndexPath{0, 2}));
    QCOMPARE(vc.tuningTitle(), QStringLiteral("C3"));
}

void TestTuningScreens::editedCurrentRecordIsShownAnew()
{
    StoreRig rig;
    QELViewController& vc = rig.start(1, 1);
    QCOMPARE(rig.tags(), (QList<int>{105, 110, 203, 208}));  // E A D G
    // The spy starts after the initial load, so only the refresh is counted.
    QSignalSpy changed(&vc, &QELViewController::tuningChanged);
    QVariantList section = rig.tunings.custom.at(0).toList();
    section[1] = named(QStringLiteral("C1 edited"), QStringLiteral("DADG0000"));
    rig.tunings.custom = {section};
    // An empty removedRows shifts nothing, but the current record is still read again and the
    // widgets rebuilt.
    rig.center.post(QStringLiteral("kTuningStoreChanged"),
                    {{"tab", 1}, {"section", 0}, {"removedRows", QVariantList{}}});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(vc.currentTuningMode(), (TuningIndexPath{0, 1}));
    QCOMPARE(vc.tuningTitle(), QStringLiteral("C1 edited"));
    // D (note 3) in octave 1 gives 103, while the remaining three strings keep their tags.
    QCOMPARE(rig.tags(), (QList<int>{103, 110, 203, 208}));  // D A D G
}

QTEST_MAIN(TestTuningScreens)
#include "tst_tuningscreens.moc"
