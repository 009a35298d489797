// SPDX-License-Identifier: GPL-3.0-or-later
// The tab set with the preset and favourites lists and the star picker, on a real store in a
// temporary home: which row shows selected, what Done and Cancel post, the page visits, and
// starring with the favourites file checked on disk.
#include "QELFavoriteSelViewController.h"
#include "QELFavoriteViewController.h"
#include "QELTuningController.h"
#include "ScreenRig.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Formats the list's selected path as "section:row", or "none" when selectedPath reports that no
// row is selected.
QString pathText(const TuningListController* list)
{
    TuningIndexPath p;
    return list->selectedPath(&p) ? QStringLiteral("%1:%2").arg(p.section).arg(p.row) : QStringLiteral("none");
}

// Formats a posted change as "tab:section:row" from its tab and nested index map; a missing key
// reads as 0 through toInt.
QString postedText(const Posted& p)
{
    const QVariantMap index = p.info.value(QStringLiteral("index")).toMap();
    return QStringLiteral("%1:%2:%3").arg(p.info.value(QStringLiteral("tab")).toInt())
        .arg(index.value(QStringLiteral("section")).toInt()).arg(index.value(QStringLiteral("row")).toInt());
}

// Turns each "section:row" text into a fav record, keeping order and duplicates.
QVariantList favList(const QStringList& entries)
{
    QVariantList out;
    for (const QString& e : entries)
        out << fav(e.section(QLatin1Char(':'), 0, 0).toInt(), e.section(QLatin1Char(':'), 1, 1).toInt());
    return out;
}

// Six favourites; favourite rows 0 to 5 point at these presets, so a favourite's row and its
// preset path are different numbers.
const QStringList kSeedFavorites{"0:0", "0:3", "0:1", "0:9", "3:0", "6:0"};

} // namespace

class TestTuningLists : public QObject {
    Q_OBJECT

private slots:
    void selectionOnAppearance_data();
    void selectionOnAppearance();
    void doneAndCancel_data();
    void doneAndCancel();
    void pageVisitsAndStack();
    void starring_data();
    void starring();
    void favoriteNamingAMissingPreset();
    void unsavedStarSaysSo();
    void modelsPassTheTester();
};

void TestTuningLists::selectionOnAppearance_data()
{
    // Tab numbers follow tabTitles: 0 Favorite, 1 Customize, 2 Preset.
    QTest::addColumn<int>("tunerTab");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("shownTab");
    QTest::addColumn<QStringList>("favorites");
    QTest::addColumn<QString>("selected");

    QTest::addRow("preset far down the list stays selected") << 2 << 10 << 3 << 2 << kSeedFavorites << "10:3";
    QTest::addRow("preset near the top") << 2 << 0 << 3 << 2 << kSeedFavorites << "0:3";
    // A path that no longer exists falls back to the first row, but only on the tab the tuner is
    // on; the other tabs show nothing selected.
    QTest::addRow("preset row gone: first row") << 2 << 0 << 99 << 2 << kSeedFavorites << "0:0";
    QTest::addRow("preset section gone: first row") << 2 << 42 << 0 << 2 << kSeedFavorites << "0:0";
    QTest::addRow("presets while tuned from a favourite") << 0 << 0 << 2 << 2 << kSeedFavorites << "none";
    QTest::addRow("favourite far down") << 0 << 0 << 5 << 0 << kSeedFavorites << "0:5";
    QTest::addRow("favourite row gone: first row") << 0 << 0 << 9 << 0 << kSeedFavorites << "0:0";
    QTest::addRow("no favourites: nothing") << 0 << 0 << 0 << 0 << QStringList{} << "none";
    QTest::addRow("favourites while tuned from a preset") << 2 << 0 << 3 << 0 << kSeedFavorites << "none";
    QTest::addRow("favourites while tuned from a custom tuning") << 1 << 0 << 0 << 0 << kSeedFavorites << "none";
}

void TestTuningLists::selectionOnAppearance()
{
    QFETCH(int, tunerTab);
    QFETCH(int, section);
    QFETCH(int, row);
    QFETCH(int, shownTab);
    QFETCH(QStringList, favorites);
    QFETCH(QString, selected);

    ScreenRig rig;
    rig.setFavorites(favList(favorites));
    QELTuningController sheet(rig.services());
    TuningListController* list = sheet.container(shownTab)->stController();
    // The spy is attached before presenting, so it catches the scroll requests made while the
    // sheet appears.
    QSignalSpy scroll(list, &TuningListController::scrollToIndexRequested);

    // The tuner's tab and path are given first, then the shown tab is switched, so the selection
    // is worked out for a tab other than the first.
    sheet.presentTuningScreens(TuningTab(tunerTab), {section, row});
    sheet.setCurrentIndex(shownTab);

    QCOMPARE(sheet.currentIndex(), shownTab);
    QCOMPARE(pathText(list), selected);
    // The selected row is brought into view wherever it lies (-1: the top, when none is).
    QVERIFY(!scroll.isEmpty());
    // The last scroll request names the selected index, or -1 when none is selected.
    QCOMPARE(scroll.last().at(0).toInt(), list->selectedIndex());
    // The Selected role is true on exactly one row, the selected one, and on no row when none is.
    for (int i = 0; i < list->model()->count(); ++i)
        QCOMPARE(list->model()->index(i).data(int(TuningRowsModel::Role::Selected)).toBool(), i == list->selectedIndex());
}

void TestTuningLists::doneAndCancel_data()
{
    QTest::addColumn<int>("tunerTab");
    QTest::addColumn<int>("shownTab");
    QTest::addColumn<QStringList>("favorites");
    QTest::addColumn<QString>("actions");  // "tap s:r", "done", "cancel", "edit"
    QTest::addColumn<QString>("posted");   // "tab:section:row" or "none"
    QTest::addColumn<bool>("stillPresented");

    // The tuner is on preset (0,3) "Drop D" or favourite row 2.
    QTest::addRow("done confirms the current preset") << 2 << 2 << kSeedFavorites << "done" << "2:0:3" << false;
    // A tap replaces the tuner's preset, so Done posts the tapped row's path.
    QTest::addRow("done after a tap") << 2 << 2 << kSeedFavorites << "tap 3:1,done" << "2:3:1" << false;
    QTest::addRow("cancel after a tap") << 2 << 2 << kSeedFavorites << "tap 3:1,cancel" << "none" << false;
    // With the tuner on a preset and the favourites tab shown, nothing is selected there, so Done
    // closes the sheet without posting.
    QTest::addRow("done with nothing chosen in another tab") << 2 << 0 << kSeedFavorites << "done" << "none" << false;
    QTest::addRow("done on the current favourite") << 0 << 0 << kSeedFavorites << "done" << "0:0:2" << false;
    // A tapped favourite posts tab 0 with its favourite row, not the preset it points at.
    QTest::addRow("a favourite tapped in another tab") << 2 << 0 << kSeedFavorites << "tap 0:4,done" << "0:0:4" << false;
    QTest::addRow("done on an empty favourites list") << 0 << 0 << QStringList{} << "done" << "none" << false;
    // While editing, Done neither posts nor closes the sheet.
    QTest::addRow("done while editing does nothing") << 2 << 2 << kSeedFavorites << "edit,done" << "none" << true;
    // Row 40 does not exist among six favourites, so the tap selects nothing and Done posts
    // nothing.
    QTest::addRow("a tap on a missing row selects nothing") << 2 << 0 << kSeedFavorites << "tap 0:40,done" << "none" << false;
}

void TestTuningLists::doneAndCancel()
{
    QFETCH(int, tunerTab);
    QFETCH(int, shownTab);
    QFETCH(QStringList, favorites);
    QFETCH(QString, actions);
    QFETCH(QString, posted);
    QFETCH(bool, stillPresented);

    ScreenRig rig;
    rig.setFavorites(favList(favorites));
    QELTuningController sheet(rig.services());
    // The tuner's path depends on the tab: preset (0,3) on the Preset tab, favourite row 2
    // otherwise.
    sheet.presentTuningScreens(TuningTab(tunerTab), tunerTab == 2 ? TuningIndexPath{0, 3} : TuningIndexPath{0, 2});
    sheet.setCurrentIndex(shownTab);
    TuningListController* list = sheet.container(shownTab)->stController();

    // Actions run in order, comma-separated; "tap" takes a "section:row" after its first four
    // characters.
    for (const QString& action : actions.split(QLatin1Char(','))) {
        if (action.startsWith(QLatin1String("tap "))) {
            const QStringList sr = action.mid(4).split(QLatin1Char(':'));
            list->didSelectRowAtIndexPath(sr[0].toInt(), sr[1].toInt());
        } else if (action == QLatin1String("done")) {
            list->doSelect();
        } else if (action == QLatin1String("cancel")) {
            list->doCancel();
        } else if (action == QLatin1String("edit")) {
            list->setEditing(true);
        }
    }

    QCOMPARE(sheet.presented(), stillPresented);
    QStringList got;
    // Every posted notification must be a mode change; at most one is expected.
    for (const Posted& p : rig.posted) {
        QCOMPARE(p.name, QStringLiteral("kTuningModeChanged"));
        got << postedText(p);
    }
    QCOMPARE(got, posted == QLatin1String("none") ? QStringList{} : QStringList{posted});
}

void TestTuningLists::pageVisitsAndStack()
{
    ScreenRig rig;
    QELTuningController sheet(rig.services());
    QELFavoriteNavigationController* nav = sheet.favorite();
    // Spies on the favourites navigation's push and pop requests, which carry the pushed
    // controller and its page address.
    QSignalSpy pushes(nav, &TuningNavigationController::pushRequested);
    QSignalSpy pops(nav, &TuningNavigationController::popRequested);

    sheet.presentTuningScreens(TuningTab::Preset, {0, 0});
    sheet.setCurrentIndex(0);
    auto* favorites = qobject_cast<QELFavoriteViewController*>(nav->stController());
    QVERIFY(favorites);
    favorites->doAdd();
    QCOMPARE(nav->depth(), 2);
    QCOMPARE(pushes.size(), 1);
    // A push request carries the controller first and its page URL second.
    auto* picker = qobject_cast<QELFavoriteSelViewController*>(pushes.at(0).at(0).value<QObject*>());
    QVERIFY(picker);
    QCOMPARE(pushes.at(0).at(1).toUrl(), QELFavoriteSelViewController::pageUrl());
    QCOMPARE(picker->title(), QStringLiteral("Tuning Mode"));
    picker->goBack();
    QCOMPARE(nav->depth(), 1);
    QCOMPARE(pops.size(), 1);
    // Cancelling closes the sheet and posts nothing.
    sheet.cancel();

    // Each page logs a begin, its Enter event and an end; pushing the picker ends FavoritePage,
    // and returning to it begins it again.
    const QStringList expected{
        "view:Preset", "begin:PresetPage", "PresetPage_Enter",
        "end:PresetPage", "view:Favorite", "begin:FavoritePage", "FavoritePage_Enter",
        "end:FavoritePage", "begin:FavoriteSelPage", "FavoriteSelPage_Enter",
        "end:FavoriteSelPage", "begin:FavoritePage", "FavoritePage_Enter",
        "end:FavoritePage",
    };
    QCOMPARE(rig.usage.log, expected);
    QVERIFY(rig.posted.isEmpty());
    // This tab order gives the indices used above: Favorite 0, Customize 1, Preset 2.
    QCOMPARE(QELTuningController::tabTitles(), (QStringList{"Favorite", "Customize", "Preset"}));
    QCOMPARE(sheet.preset()->stController()->title(), QStringLiteral("Tuning Mode"));
    QCOMPARE(favorites->title(), QStringLiteral("Favorite Mode"));
    QCOMPARE(nav->backTitle(), QStringLiteral("Back"));
}

void TestTuningLists::starring_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("action");     // "tap s:r", "star TAG", "add s:r", "delete s:r"
    QTest::addColumn<QStringList>("after");  // on disk
    QTest::addColumn<QVariantList>("removedRows");  // posted with kTuningStoreChanged; empty: none
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("overlay");    // "image|text|animation"

    // Overlay specs as image, text and animation: starring zooms in, unstarring fades.
    const QString star = "starmark.png|Stared|zoom";
    const QString unstar = "unstarmark.png|Unstared|fade";
    // Starring appends the new favourite at the end of the list and removes no row.
    QTest::addRow("a tap stars at the end") << QStringList{"0:0", "0:3"} << "tap 2:1"
        << QStringList{"0:0", "0:3", "2:1"} << QVariantList{}
        << "Favorite_Add|8-String Drop E|favorite=8-String Drop E" << star;
    QTest::addRow("a tap on a starred row unstars it") << QStringList{"0:0", "0:3", "0:1"} << "tap 0:3"
        << QStringList{"0:0", "0:1"} << QVariantList{1} << "Favorite_Delete|Drop D|favorite=Drop D" << unstar;
    // Unstarring removes every copy of the preset at once, here favourite rows 0 and 2, and posts
    // both of them.
    QTest::addRow("one unstar removes every duplicate") << QStringList{"0:3", "0:0", "0:3"} << "tap 0:3"
        << QStringList{"0:0"} << QVariantList{0, 2} << "Favorite_Delete|Drop D|favorite=Drop D" << unstar;
    // Tag 2001 stars the preset at section 2, row 1, the same preset as a tap on 2:1.
    QTest::addRow("star button tag names section and row") << QStringList{} << "star 2001"
        << QStringList{"2:1"} << QVariantList{} << "Favorite_Add|8-String Drop E|favorite=8-String Drop E" << star;
    // Adding a preset that is already a favourite writes no duplicate and logs no event, but the
    // star overlay still shows.
    QTest::addRow("stale star: adding a favourite adds no duplicate") << QStringList{"0:3"} << "add 0:3"
        << QStringList{"0:3"} << QVariantList{} << "" << star;
    // Removing a preset that is not a favourite changes nothing and logs nothing, and still shows
    // the unstar overlay.
    QTest::addRow("stale star: removing a non-favourite removes nothing") << QStringList{"0:0"} << "delete 0:3"
        << QStringList{"0:0"} << QVariantList{} << "" << unstar;
}

void TestTuningLists::starring()
{
    QFETCH(QStringList, before);
    QFETCH(QString, action);
    QFETCH(QStringList, after);
    QFETCH(QVariantList, removedRows);
    QFETCH(QString, event);
    QFETCH(QString, overlay);

    ScreenRig rig;
    rig.setFavorites(favList(before));
    QELFavoriteSelViewController picker(rig.services());
    picker.viewWillAppear();
    // The log is cleared after appearance so that only the action's own event is compared.
    rig.usage.log.clear();

    // For "star 2001" the argument is the whole tag; s and r are read but only used by the other
    // actions.
    const QString arg = action.section(QLatin1Char(' '), 1);
    const int s = arg.section(QLatin1Char(':'), 0, 0).toInt();
    const int r = arg.section(QLatin1Char(':'), 1, 1).toInt();
    if (action.startsWith(QLatin1String("tap")))
        picker.didSelectRowAtIndexPath(s, r);
    else if (action.startsWith(QLatin1String("star")))
        picker.star(arg.toInt());
    else if (action.startsWith(QLatin1String("add")))
        picker.addDataAtSection(s, r);
    else
        picker.deleteDataAtSection(s, r);

    QCOMPARE(rig.favoritesOnDisk(), after);
    // The store the picker holds in memory must agree with the file written to disk.
    QCOMPARE(rig.base->favorites(), favList(after));  // the held store agrees with the file
    QCOMPARE(rig.usage.log, event.isEmpty() ? QStringList{} : QStringList{event});
    // A store change is posted only when favourite rows were removed, with tab 0, section 0 and
    // the removed row numbers.
    if (removedRows.isEmpty()) {
        QVERIFY(rig.posted.isEmpty());
    } else {
        QCOMPARE(rig.posted.size(), 1);
        QCOMPARE(rig.posted[0].name, QStringLiteral("kTuningStoreChanged"));
        QCOMPARE(rig.posted[0].info.value("tab").toInt(), 0);
        QCOMPARE(rig.posted[0].info.value("section").toInt(), 0);
        QCOMPARE(rig.posted[0].info.value("removedRows").toList(), removedRows);
    }
    // The rows' stars follow the store.
    for (const TuningRow& row : picker.model()->rows())
        QCOMPARE(row.starred, after.contains(QStringLiteral("%1:%2").arg(row.section).arg(row.row)));
    // The confirmation shows for at least a second.
    QVERIFY(picker.hud());
    const QStringList o = overlay.split(QLatin1Char('|'));
    QCOMPARE(picker.hud()->imageName(), o[0]);
    QCOMPARE(picker.hud()->text(), o[1]);
    QCOMPARE(picker.hud()->animation(),
             o[2] == QLatin1String("zoom") ? ProgressOverlay::Animation::Zoom : ProgressOverlay::Animation::Fade);
    // The overlay's minimum time is 1.0 seconds, so the confirmation stays up for at least a
    // second.
    QCOMPARE(picker.hud()->minShowTime(), 1.0);
    QVERIFY(picker.hud()->shown());
    QVERIFY(picker.storeError().isEmpty());
}

void TestTuningLists::favoriteNamingAMissingPreset()
{
    ScreenRig rig;
    // A favourite pointing at a missing section and one with no section key both count as missing
    // presets.
    rig.setFavorites({fav(0, 3), fav(40, 2), QVariantMap{{"row", 1}}, fav(0, 1)});
    QELTuningController sheet(rig.services());
    // The tuner is on favourite row 1, which names a missing preset.
    sheet.presentTuningScreens(TuningTab::Favorite, {0, 1});
    auto* list = sheet.favorite()->stController();

    const QList<TuningRow>& rows = list->model()->rows();
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].name, QStringLiteral("Drop D"));
    // Both unresolved favourites are listed under the same placeholder name and marked unusable,
    // so the rows keep their numbers.
    QCOMPARE(rows[1].name, QELFavoriteViewController::missingPresetName());
    QCOMPARE(rows[2].name, QELFavoriteViewController::missingPresetName());
    QCOMPARE(rows[3].name, QStringLiteral("Half Step Down"));
    QCOMPARE((QList<bool>{rows[0].usable, rows[1].usable, rows[2].usable, rows[3].usable}),
             (QList<bool>{true, false, false, true}));

    // Shown selected (it is the tuner's row) but it cannot be confirmed.
    QCOMPARE(pathText(list), QStringLiteral("0:1"));
    // The row is shown selected but cannot be confirmed: doSelect leaves the sheet open and posts
    // nothing.
    QVERIFY(!list->canConfirm());
    list->doSelect();
    QVERIFY(sheet.presented());
    QVERIFY(rig.posted.isEmpty());
    // Another row can.
    list->didSelectRowAtIndexPath(0, 3);
    QVERIFY(list->canConfirm());
    list->doSelect();
    QCOMPARE(rig.posted.size(), 1);
    // The posted path is the favourite row 0:3, not the Half Step Down preset it points at.
    QCOMPARE(postedText(rig.posted[0]), QStringLiteral("0:0:3"));
}

void TestTuningLists::unsavedStarSaysSo()
{
    ScreenRig rig;
    rig.setFavorites({fav(0, 0)});
    QELFavoriteSelViewController picker(rig.services());
    picker.viewWillAppear();
    // A folder where the file should be: nothing can be written there.
    QVERIFY(QFile::remove(rig.base->favoritePath()));
    QVERIFY(QDir().mkpath(rig.base->favoritePath()));

    // Starring fails to save and shows an error; deleting fails in the same way.
    picker.didSelectRowAtIndexPath(0, 3);
    QVERIFY(!picker.storeError().isEmpty());
    picker.deleteDataAtSection(0, 0);
    QVERIFY(!picker.storeError().isEmpty());
    QVERIFY(rig.posted.isEmpty());  // the tuner hears of no removal that was not saved
}

void TestTuningLists::modelsPassTheTester()
{
    ScreenRig rig;
    QELTuningController sheet(rig.services());
    TuningListController* presets = sheet.preset()->stController();
    // Both testers are attached before any change, so every signal from presenting, out-of-range
    // taps, a negative selectIndex, reloadData and starring twice is checked.
    QAbstractItemModelTester presetTester(presets->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QELFavoriteSelViewController picker(rig.services());
    QAbstractItemModelTester pickerTester(picker.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    sheet.presentTuningScreens(TuningTab::Preset, {1, 2});
    presets->didSelectRowAtIndexPath(4, 1);
    presets->selectIndex(-5);
    presets->reloadData();
    picker.viewWillAppear();
    // The same row is tapped twice, so the preset is starred and then unstarred again.
    picker.didSelectRowAtIndexPath(6, 1);
    picker.didSelectRowAtIndexPath(6, 1);

    const QHash<int, QByteArray> roles = presets->model()->roleNames();
    // Every role listed here must be exposed by name, since the row views look roles up by these
    // names.
    for (const char* name : {"sectionKey", "sectionTitle", "name", "desc", "usable", "starred", "selected", "section", "row"})
        QVERIFY2(roles.values().contains(name), name);
    const QModelIndex first = presets->model()->index(0);
    QCOMPARE(first.data(int(TuningRowsModel::Role::Name)).toString(), QStringLiteral("Standard"));
    // The section key joins the section's number and title with "|".
    QCOMPARE(first.data(int(TuningRowsModel::Role::SectionKey)).toString(), QStringLiteral("0|Guitar"));
    QCOMPARE(presets->model()->count(), 69);
}

QTEST_GUILESS_MAIN(TestTuningLists)
#include "tst_tuninglists.moc"
