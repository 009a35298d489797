// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner's tuning selection: the first start, fallbacks, saved preferences and the
// "kTuningModeChanged" notification.
#include "ControllerRig.h"

#include "NotificationCenter.h"
#include "PlatformServices.h"

#include <QtTest>

// Each test sets up the fake store and preferences, runs viewDidLoad and checks which tab, section
// and row the controller selects and what it writes back to the preferences.
class TestTuningSelection : public QObject {
    Q_OBJECT

private slots:
    void firstStartSelectsFirstPresetAndSaves();
    void emptyTabFallsBackToPresets_data();
    void emptyTabFallsBackToPresets();
    void staleSelectionFallsBackToFirstPreset_data();
    void staleSelectionFallsBackToFirstPreset();
    void favouriteNamesAPreset();
    void favouriteRowsAreStoredEntries_data();
    void favouriteRowsAreStoredEntries();
    void tuningChangeNotificationRebuildsAndSaves();
    void savedValuesOutOfRangeSelectFirstPreset_data();
    void savedValuesOutOfRangeSelectFirstPreset();
    void postedSelectionIsChecked_data();
    void postedSelectionIsChecked();
};

void TestTuningSelection::firstStartSelectsFirstPresetAndSaves()
{
    Rig rig;
    // With no saved preferences at all, this is a first start.
    QELViewController& vc = rig.make();
    vc.viewDidLoad();
    QCOMPARE(rig.pitch.mode, 3);
    QCOMPARE(rig.prefs.values.value("version").toString(), QStringLiteral("1.000000"));
    QCOMPARE(rig.prefs.values.value("tab").toInt(), 2);
    QCOMPARE(rig.prefs.values.value("section").toInt(), 0);
    QCOMPARE(rig.prefs.values.value("row").toInt(), 0);
    // At least one flush shows the values were written out, not only set.
    QVERIFY(rig.prefs.flushes >= 1);
    QCOMPARE(vc.currentTab(), 2);
    QCOMPARE(vc.currentTuningMode(), (TuningIndexPath{0, 0}));
    // The name lists the notes, while the title is the preset's own name.
    QCOMPARE(vc.tuningName(), QStringLiteral("E A D G B E"));
    QCOMPARE(vc.tuningTitle(), QStringLiteral("Standard"));
    QCOMPARE(vc.modeTextureImage(), QStringLiteral("mode-texture-03.png"));
    QCOMPARE(rig.usage.named("Tab_Set"), QStringList{"Tab_Set|2|tab=2"});
    // The logged description keeps the trailing space that tuningName() does not show.
    QCOMPARE(rig.usage.named("TuningMode_Set"), QStringList{"TuningMode_Set|E A D G B E |desc=E A D G B E "});
}

void TestTuningSelection::emptyTabFallsBackToPresets_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("emptyFavourites");
    QTest::addColumn<bool>("emptyCustom");
    QTest::addColumn<int>("expectedTab");
    // A saved tab whose list is empty falls back to the preset tab, and that tab is saved.
    QTest::addRow("favourites empty") << 0 << true << false << 2;
    QTest::addRow("custom section 0 empty") << 1 << false << true << 2;
    // Only the saved tab's list matters; the other list being empty has no effect.
    QTest::addRow("favourites kept") << 0 << false << true << 0;
    QTest::addRow("custom kept") << 1 << true << false << 1;
}

void TestTuningSelection::emptyTabFallsBackToPresets()
{
    QFETCH(int, tab);
    QFETCH(bool, emptyFavourites);
    QFETCH(bool, emptyCustom);
    QFETCH(int, expectedTab);
    Rig rig;
    if (emptyFavourites)
        rig.tunings.favs.clear();
    if (emptyCustom)
        rig.tunings.custom = {QVariantList{}};
    rig.prefs.values = {{"version", "1.000000"}, {"tab", tab}, {"row", 0}, {"section", 0}};
    QELViewController& vc = rig.make();
    vc.viewDidLoad();
    QCOMPARE(vc.currentTab(), expectedTab);
    QCOMPARE(rig.prefs.values.value("tab").toInt(), expectedTab);
    QVERIFY(!vc.stringWidgets().isEmpty());
}

void TestTuningSelection::staleSelectionFallsBackToFirstPreset_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariantList>("favourites");
    // This single favourite names preset (1,0), so favourite row 0 is usable and row 1 does not
    // exist.
    const QVariantList oneFav{QVariantMap{{"sec", 1}, {"row", 0}}};
    // Row 3 is beyond the sample catalogue's custom list.
    QTest::addRow("deleted custom tuning") << 1 << 0 << 3 << oneFav;
    QTest::addRow("deleted favourite") << 0 << 0 << 1 << oneFav;
    // No preset section 7 exists, so the favourite names nothing.
    QTest::addRow("favourite of a missing preset") << 0 << 0 << 0 << QVariantList{QVariantMap{{"sec", 7}, {"row", 0}}};
    // A favourite with no sec and row keys is unusable.
    QTest::addRow("favourite without keys") << 0 << 0 << 0 << QVariantList{QVariantMap{}};
    QTest::addRow("preset section gone") << 2 << 9 << 0 << oneFav;
    QTest::addRow("preset row gone") << 2 << 1 << 4 << oneFav;
    QTest::addRow("negative row") << 2 << 0 << -1 << oneFav;
    // Tab 7 is none of 0, 1 or 2.
    QTest::addRow("unknown tab") << 7 << 0 << 5 << oneFav;
}

void TestTuningSelection::staleSelectionFallsBackToFirstPreset()
{
    QFETCH(int, tab);
    QFETCH(int, section);
    QFETCH(int, row);
    QFETCH(QVariantList, favourites);
    Rig rig;
    rig.tunings.favs = favourites;
    rig.prefs.values = {{"version", "1.000000"}, {"tab", tab}, {"row", row}, {"section", section}};
    QELViewController& vc = rig.make();
    vc.viewDidLoad();
    QCOMPARE(vc.currentTab(), 2);
    QCOMPARE(vc.currentTuningMode(), (TuningIndexPath{0, 0}));
    // The tags shown are the first preset's.
    QCOMPARE(rig.tags(), (QList<int>{205, 210, 303, 308, 312, 405}));
    QCOMPARE(rig.prefs.values.value("tab").toInt(), 2);
    QCOMPARE(rig.prefs.values.value("row").toInt(), 0);
    QCOMPARE(rig.prefs.values.value("section").toInt(), 0);
}

void TestTuningSelection::favouriteNamesAPreset()
{
    Rig rig;
    // Favourite row 1 names preset (1,0), the bass tuning.
    rig.tunings.favs = {QVariantMap{{"sec", 0}, {"row", 1}}, QVariantMap{{"sec", 1}, {"row", 0}}};
    rig.prefs.values = {{"version", "1.000000"}, {"tab", 0}, {"row", 1}, {"section", 0}};
    QELViewController& vc = rig.make();
    vc.viewDidLoad();
    QCOMPARE(vc.currentTab(), 0);
    QCOMPARE(vc.currentTuningMode(), (TuningIndexPath{0, 1}));  // the favourite's own index
    QCOMPARE(rig.tags(), (QList<int>{105, 110, 203, 208}));     // the bass preset it names
}

void TestTuningSelection::favouriteRowsAreStoredEntries_data()
{
    // Stored: row 0 is a text entry (not usable), row 1 names the bass preset.
    QTest::addColumn<int>("savedRow");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("row");
    // Rows index the stored list as it stands: the broken row 0 does not shift row 1 down.
    QTest::addRow("usable entry after a broken one") << 1 << 0 << 1;
    QTest::addRow("broken entry: first preset") << 0 << 2 << 0;
}

void TestTuningSelection::favouriteRowsAreStoredEntries()
{
    QFETCH(int, savedRow);
    QFETCH(int, tab);
    QFETCH(int, row);
    Rig rig;
    // Row 0 has sec as the text "1", which makes it unusable; only the number in row 1 is
    // accepted.
    rig.tunings.favs = {QVariantMap{{"sec", "1"}, {"row", 0}}, QVariantMap{{"sec", 1}, {"row", 0}}};
    rig.prefs.values = {{"version", "1.000000"}, {"tab", 0}, {"row", savedRow}, {"section", 0}};
    QELViewController& vc = rig.make();
    vc.viewDidLoad();
    QCOMPARE(vc.currentTab(), tab);
    QCOMPARE(vc.currentTuningMode(), (TuningIndexPath{0, row}));
    // For tab 0 the title is that of the preset the favourite names.
    QCOMPARE(vc.tuningTitle(), tab == 0 ? QStringLiteral("E A D G") : QStringLiteral("Standard"));
}

void TestTuningSelection::tuningChangeNotificationRebuildsAndSaves()
{
    Rig rig;
    NotificationCenter center;
    CenterNotifications notifications(center);
    QELViewController::Services s;
    s.tunings = &rig.tunings;
    s.prefs = &rig.prefs;
    s.notifications = &notifications;
    s.startTimer = false;
    rig.vc = std::make_unique<QELViewController>(s);
    QELViewController& vc = *rig.vc;
    vc.viewDidLoad();
    QSignalSpy changed(&vc, &QELViewController::tuningChanged);
    QPointer<QELStringLabel> old = vc.stringWidgets().first();
    // Here the index is a map with section and row keys.
    center.post("kTuningModeChanged", {{"tab", 2}, {"index", QVariantMap{{"section", 1}, {"row", 0}}}});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(rig.tags(), (QList<int>{105, 110, 203, 208}));
    // The QPointer checks that the old first widget is no longer among the rebuilt widgets.
    QVERIFY(!vc.stringWidgets().contains(old.data()));
    QCOMPARE(rig.prefs.values.value("section").toInt(), 1);
    QCOMPARE(rig.prefs.values.value("row").toInt(), 0);
    QCOMPARE(rig.prefs.values.value("tab").toInt(), 2);
    // The texture image follows the selection: section 0 gave "mode-texture-03.png", and section 1
    // gives "mode-texture-02.png".
    QCOMPARE(vc.modeTextureImage(), QStringLiteral("mode-texture-02.png"));

    // The index can also be a two-element [section, row] list.
    center.post("kTuningModeChanged", {{"tab", 1}, {"index", QVariantList{0, 0}}});
    QCOMPARE(rig.tags(), (QList<int>{202, 209, 302, 307}));  // C# G# C# F#
    QCOMPARE(rig.prefs.values.value("tab").toInt(), 1);
}

void TestTuningSelection::savedValuesOutOfRangeSelectFirstPreset_data()
{
    // The preferences as stored; the selection then shown and saved back.
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("row");
    const QString v = QStringLiteral("1.000000");
    QTest::addRow("valid") << QVariantMap{{"version", v}, {"tab", 1}, {"section", 0}, {"row", 0}} << 1 << 0;
    // Number texts are accepted, including " 1 " with spaces around it.
    QTest::addRow("texts from the file") << QVariantMap{{"version", v}, {"tab", "2"}, {"section", "0"}, {"row", " 1 "}} << 2 << 1;
    // Doubles with no fraction part are taken as integers.
    QTest::addRow("whole double") << QVariantMap{{"version", v}, {"tab", 2.0}, {"section", 0}, {"row", 1.0}} << 2 << 1;
    // One bad value resets the whole selection, so the row is 0 and not the saved 1.
    QTest::addRow("tab 7") << QVariantMap{{"version", v}, {"tab", 7}, {"section", 0}, {"row", 1}} << 2 << 0;
    QTest::addRow("tab -1") << QVariantMap{{"version", v}, {"tab", -1}, {"section", 0}, {"row", 1}} << 2 << 0;
    QTest::addRow("tab fraction") << QVariantMap{{"version", v}, {"tab", 1.5}, {"section", 0}, {"row", 0}} << 2 << 0;
    QTest::addRow("tab word") << QVariantMap{{"version", v}, {"tab", "custom"}, {"section", 0}, {"row", 0}} << 2 << 0;
    QTest::addRow("tab missing") << QVariantMap{{"version", v}, {"section", 0}, {"row", 1}} << 2 << 0;
    QTest::addRow("row text fraction") << QVariantMap{{"version", v}, {"tab", 2}, {"section", 0}, {"row", "1.5"}} << 2 << 0;
    // 1e12 does not fit an int and is rejected.
    QTest::addRow("row beyond int") << QVariantMap{{"version", v}, {"tab", 2}, {"section", 0}, {"row", 1e12}} << 2 << 0;
    QTest::addRow("section negative") << QVariantMap{{"version", v}, {"tab", 2}, {"section", -3}, {"row", 1}} << 2 << 0;
    QTest::addRow("row a list") << QVariantMap{{"version", v}, {"tab", 2}, {"section", 0}, {"row", QVariantList{1}}} << 2 << 0;
    // Any version other than "1.000000" discards the saved selection.
    QTest::addRow("foreign version resets") << QVariantMap{{"version", "2.0"}, {"tab", 1}, {"section", 0}, {"row", 0}} << 2 << 0;
}

void TestTuningSelection::savedValuesOutOfRangeSelectFirstPreset()
{
    QFETCH(QVariantMap, stored);
    QFETCH(int, tab);
    QFETCH(int, row);
    Rig rig;
    rig.prefs.values = stored;
    QELViewController& vc = rig.make();
    vc.viewDidLoad();
    QCOMPARE(vc.currentTab(), tab);
    QCOMPARE(vc.currentTuningMode(), (TuningIndexPath{0, row}));
    QVERIFY(!vc.stringWidgets().isEmpty());
    // What is saved back is the valid selection, as numbers.
    QCOMPARE(rig.prefs.values.value("version"), QVariant(QStringLiteral("1.000000")));
    QCOMPARE(rig.prefs.values.value("tab"), QVariant(tab));
    QCOMPARE(rig.prefs.values.value("section"), QVariant(0));
    QCOMPARE(rig.prefs.values.value("row"), QVariant(row));
}

void TestTuningSelection::postedSelectionIsChecked_data()
{
    QTest::addColumn<QVariantMap>("posted");
    QTest::addColumn<int>("tab");  // the tab afterwards; the tuner starts on preset (0, 1)
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("title");
    // A valid post replaces the selection and is saved.
    QTest::addRow("bass preset") << QVariantMap{{"tab", 2}, {"index", QVariantList{1, 0}}} << 2 << 1 << 0 << "E A D G";
    // An invalid, text or missing tab makes the controller ignore the post, so it stays on preset
    // (0, 1).
    QTest::addRow("tab 7 ignored") << QVariantMap{{"tab", 7}, {"index", QVariantList{1, 0}}} << 2 << 0 << 1 << "D A D G B E";
    QTest::addRow("tab as text ignored") << QVariantMap{{"tab", "2"}, {"index", QVariantList{1, 0}}} << 2 << 0 << 1 << "D A D G B E";
    QTest::addRow("no tab ignored") << QVariantMap{{"index", QVariantList{1, 0}}} << 2 << 0 << 1 << "D A D G B E";
    // With a valid tab but an unusable index, the controller falls back to the first preset
    // instead of keeping the old selection.
    QTest::addRow("row fraction: first preset") << QVariantMap{{"tab", 2}, {"index", QVariantList{1, 0.5}}} << 2 << 0 << 0 << "Standard";
    QTest::addRow("no index: first preset") << QVariantMap{{"tab", 1}} << 2 << 0 << 0 << "Standard";
    // Custom row 1 is the broken record installed below.
    QTest::addRow("unusable custom record") << QVariantMap{{"tab", 1}, {"index", QVariantList{0, 1}}} << 2 << 0 << 0 << "Standard";
}

void TestTuningSelection::postedSelectionIsChecked()
{
    QFETCH(QVariantMap, posted);
    QFETCH(int, tab);
    QFETCH(int, section);
    QFETCH(int, row);
    QFETCH(QString, title);
    Rig rig;
    NotificationCenter center;
    CenterNotifications notifications(center);
    // The sharp flag is on the fourth string, B, and there is no B sharp.
    QVariantMap broken = tuningRecord(QStringLiteral("E A D G "), QStringLiteral("EADB0001"), QStringLiteral("1122"));
    // Row 0 keeps the catalogue's first custom record.
    rig.tunings.custom[0] = QVariantList{rig.tunings.custom[0].toList().first(), broken};  // row 1: B sharp
    rig.prefs.values = {{"version", "1.000000"}, {"tab", 2}, {"section", 0}, {"row", 1}};
    QELViewController::Services s;
    s.tunings = &rig.tunings;
    s.prefs = &rig.prefs;
    s.notifications = &notifications;
    s.startTimer = false;
    rig.vc = std::make_unique<QELViewController>(s);
    rig.vc->viewDidLoad();
    center.post("kTuningModeChanged", posted);
    QCOMPARE(rig.vc->currentTab(), tab);
    QCOMPARE(rig.vc->currentTuningMode(), (TuningIndexPath{section, row}));
    QCOMPARE(rig.vc->tuningTitle(), title);
    // The saved preferences match the shown selection in every row, including posts that were
    // ignored.
    QCOMPARE(rig.prefs.values.value("tab").toInt(), tab);
    QCOMPARE(rig.prefs.values.value("row").toInt(), row);
}

QTEST_MAIN(TestTuningSelection)
#include "tst_tuningselection.moc"
