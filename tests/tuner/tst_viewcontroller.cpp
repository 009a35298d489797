// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner controller against stand-ins: the tick's display rules, string lighting, the
// input-source switch, tuning selection with its fallbacks, and the string widgets it builds.
#include "QELStringLabel.h"
#include "QELViewController.h"
#include "TunerFakes.h"

#include "NotificationCenter.h"
#include "PlatformServices.h"
#include "WidgetServices.h"

#include <QtTest>

namespace {

TuningResult reading(int note, int octave, int band, int needle, float cents)
{
    TuningResult r;
    r.note = note;
    r.octave = octave;
    r.band = band;
    r.needle = needle;
    r.cents = cents;
    return r;
}

// The string picture's left edge (the widget's frame starts 7 points to its left).
QPointF position(const QELStringLabel* l)
{
    return l->frame().topLeft() + QPointF(7, 0);
}

// A controller over stand-ins whose classifier returns `next`.
struct Rig {
    FakePitch pitch;
    FakeRoute route;
    FakeTunings tunings = sampleCatalogue();
    FakePrefs prefs;
    FakeUsage usage;
    TuningResult next = reading(-1, 0, 0, 0, 0.0f);
    QStringList missingImages;
    std::unique_ptr<QELViewController> vc;

    QELViewController& make()
    {
        QELViewController::Services s;
        s.pitch = &pitch;
        s.route = &route;
        s.tunings = &tunings;
        s.prefs = &prefs;
        s.usage = &usage;
        s.startTimer = false;
        s.classify = [this](float) { return next; };
        s.imageExists = [this](const QString& name) { return !missingImages.contains(name); };
        vc = std::make_unique<QELViewController>(s);
        return *vc;
    }
    // A controller showing one tuning record (custom tab 1, row 0).
    QELViewController& showing(const QVariantMap& record)
    {
        tunings.custom = {QVariantList{record}};
        prefs.values = {{"version", "1.000000"}, {"tab", 1}, {"row", 0}, {"section", 0}};
        make().viewDidLoad();
        return *vc;
    }
    QList<int> tags() const
    {
        QList<int> out;
        for (QELStringLabel* l : vc->stringWidgets())
            out << l->tag();
        return out;
    }
    QList<int> litTags() const
    {
        QList<int> out;
        for (QELStringLabel* l : vc->stringWidgets()) {
            if (l->isHighlight())
                out << l->tag();
        }
        return out;
    }
};

// Records what the string widgets ask to play.
struct FakePlayer : StringSoundPlayer {
    QStringList played;
    int play(const QString& path, float volume) override
    {
        played << QStringLiteral("%1@%2").arg(path).arg(volume);
        return played.size();
    }
};

} // namespace

class TestViewController : public QObject {
    Q_OBJECT

private slots:
    void a4LightsTheNearestOctaveString_data();
    void a4LightsTheNearestOctaveString();
    void noteImages_data();
    void noteImages();
    void needleAndHighlightEdges_data();
    void needleAndHighlightEdges();
    void unclassifiedReadingLeavesTheDisplay_data();
    void unclassifiedReadingLeavesTheDisplay();
    void routeNames_data();
    void routeNames();
    void firstTickSwitchesUnconditionally();
    void firstStartSelectsFirstPresetAndSaves();
    void emptyTabFallsBackToPresets_data();
    void emptyTabFallsBackToPresets();
    void staleSelectionFallsBackToFirstPreset_data();
    void staleSelectionFallsBackToFirstPreset();
    void favouriteNamesAPreset();
    void sixStringPositionsAndTags();
    void stringCountsSetPositions_data();
    void stringCountsSetPositions();
    void tuningChangeNotificationRebuildsAndSaves();
    void stringTapPlaysThatString();
};

void TestViewController::a4LightsTheNearestOctaveString_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("octaves");
    QTest::addColumn<QList<int>>("lit");
    // Widget search order for A4 (410): 410, 310, 510, 210.
    QTest::addRow("410 present") << "AAAA0000" << "2345" << QList<int>{410};
    QTest::addRow("310 before 510") << "AAEE0000" << "5322" << QList<int>{310};
    QTest::addRow("510 before 210") << "AAEE0000" << "2522" << QList<int>{510};
    QTest::addRow("210 last") << "AEEE0000" << "2222" << QList<int>{210};
    QTest::addRow("none, 610 too far") << "AEEE0000" << "6222" << QList<int>{};
}

void TestViewController::a4LightsTheNearestOctaveString()
{
    QFETCH(QString, notes);
    QFETCH(QString, octaves);
    QFETCH(QList<int>, lit);
    Rig rig;
    rig.next = reading(10, 4, 0, 153, 0.0f);
    QELViewController& vc = rig.showing(tuningRecord("test", notes, octaves));
    vc.runLoop();
    QCOMPARE(rig.litTags(), lit);
    QCOMPARE(vc.noteImage(), QStringLiteral("note_a_g.png"));
    QCOMPARE(vc.sharpImage(), QStringLiteral("note_sharp_d.png"));
    QCOMPARE(vc.diffImage(), QStringLiteral("diff_04.png"));
    QCOMPARE(vc.diffOpacity(), 1.0);
    QCOMPARE(vc.octaveText(), QStringLiteral("4"));
    QCOMPARE(vc.needleOpacity(), 1.0);
    QCOMPARE(vc.highlightOpacity(), 1.0);
    QCOMPARE(vc.needleCenterX(), 161.0);
}

void TestViewController::noteImages_data()
{
    QTest::addColumn<int>("note");
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("noteImage");
    QTest::addColumn<QString>("sharpImage");
    QTest::addColumn<QString>("diffImage");
    QTest::addRow("C# band +3") << 2 << 3 << "note_c_r.png" << "note_sharp_r.png" << "diff_07.png";
    QTest::addRow("E band -1") << 5 << -1 << "note_e_y.png" << "note_sharp_d.png" << "diff_03.png";
    QTest::addRow("F# band -2") << 7 << -2 << "note_f_r.png" << "note_sharp_r.png" << "diff_02.png";
    QTest::addRow("A# band +1") << 11 << 1 << "note_a_y.png" << "note_sharp_y.png" << "diff_05.png";
    QTest::addRow("B band -3") << 12 << -3 << "note_b_r.png" << "note_sharp_d.png" << "diff_01.png";
    QTest::addRow("G# in tune") << 9 << 0 << "note_g_g.png" << "note_sharp_g.png" << "diff_04.png";
    QTest::addRow("note 0 has no picture") << 0 << 0 << "note_none_r.png" << "note_sharp_d.png" << "diff_04.png";
}

void TestViewController::noteImages()
{
    QFETCH(int, note);
    QFETCH(int, band);
    QFETCH(QString, noteImage);
    QFETCH(QString, sharpImage);
    QFETCH(QString, diffImage);
    Rig rig;
    rig.missingImages << "note_ _g.png";
    rig.next = reading(note, 3, band, 100, 10.0f);
    QELViewController& vc = rig.showing(standardGuitar());
    vc.runLoop();
    QCOMPARE(vc.noteImage(), noteImage);
    QCOMPARE(vc.sharpImage(), sharpImage);
    QCOMPARE(vc.diffImage(), diffImage);
    QCOMPARE(vc.octaveText(), QStringLiteral("3"));
}

void TestViewController::needleAndHighlightEdges_data()
{
    QTest::addColumn<float>("cents");
    QTest::addColumn<qreal>("needle");
    QTest::addColumn<qreal>("highlight");
    QTest::addRow("+25") << 25.0f << 1.0 << 0.0;
    QTest::addRow("+25.01") << 25.01f << 0.0 << 0.0;
    QTest::addRow("-25") << -25.0f << 1.0 << 0.0;
    QTest::addRow("-25.01") << -25.01f << 0.0 << 0.0;
    QTest::addRow("+5") << 5.0f << 1.0 << 1.0;
    QTest::addRow("+5.01") << 5.01f << 1.0 << 0.0;
    QTest::addRow("-5") << -5.0f << 1.0 << 1.0;
    QTest::addRow("-5.01") << -5.01f << 1.0 << 0.0;
}

void TestViewController::needleAndHighlightEdges()
{
    QFETCH(float, cents);
    QFETCH(qreal, needle);
    QFETCH(qreal, highlight);
    Rig rig;
    rig.next = reading(10, 2, 0, 270, cents);
    QELViewController& vc = rig.showing(standardGuitar());
    vc.runLoop();
    QCOMPARE(vc.needleOpacity(), needle);
    QCOMPARE(vc.highlightOpacity(), highlight);
    QCOMPARE(vc.needleCenterX(), 278.0);
}

void TestViewController::unclassifiedReadingLeavesTheDisplay_data()
{
    QTest::addColumn<int>("note");
    QTest::addColumn<int>("band");
    QTest::addRow("note 13") << 13 << 0;
    QTest::addRow("note -1") << -1 << 0;
    QTest::addRow("band +4") << 10 << 4;
    QTest::addRow("band -4") << 10 << -4;
}

void TestViewController::unclassifiedReadingLeavesTheDisplay()
{
    QFETCH(int, note);
    QFETCH(int, band);
    Rig rig;
    QELViewController& vc = rig.showing(standardGuitar());
    rig.next = reading(5, 2, 1, 180, 12.0f);
    vc.runLoop();
    QSignalSpy display(&vc, &QELViewController::displayChanged);
    const int polls = rig.route.polls;
    rig.next = reading(note, 2, band, 40, 30.0f);
    vc.runLoop();
    QCOMPARE(rig.route.polls, polls + 1);  // the route is still polled
    QCOMPARE(display.count(), 0);
    QCOMPARE(vc.noteImage(), QStringLiteral("note_e_y.png"));
    QCOMPARE(vc.diffImage(), QStringLiteral("diff_05.png"));
    QCOMPARE(vc.octaveText(), QStringLiteral("2"));
    QCOMPARE(vc.needleOpacity(), 1.0);
    QCOMPARE(vc.needleCenterX(), 188.0);
    if (band != 0)  // a classified note beyond the band still lights its string
        QCOMPARE(rig.litTags(), (QList<int>{205, 210}));
}

void TestViewController::routeNames_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("instrument");
    QTest::addRow("built-in microphone") << "Built-In Microphone" << false;
    QTest::addRow("any microphone suffix") << "USB Microphone" << false;
    QTest::addRow("headset") << "Headset" << true;
    QTest::addRow("line in") << "LineIn" << true;
    QTest::addRow("microphone not at the end") << "Microphone Array In" << true;
    QTest::addRow("no route") << "" << true;
}

void TestViewController::routeNames()
{
    QFETCH(QString, route);
    QFETCH(bool, instrument);
    Rig rig;
    rig.route.name = route;
    QELViewController& vc = rig.showing(standardGuitar());
    vc.runLoop();
    QCOMPARE(vc.flagIsInput(), instrument);
    QCOMPARE(rig.pitch.threshold, instrument ? 115 : 172);
    QCOMPARE(vc.inputTypeImage(), instrument ? QStringLiteral("input-type-mic.png")
                                             : QStringLiteral("input-type-input.png"));
    QCOMPARE(vc.inputLineX(), instrument ? 149.0 : 180.0);
    QCOMPARE(vc.inputLineOpacity(), instrument ? 1.0 : 0.0);
    QCOMPARE(rig.usage.named("Input_").size(), 1);
    QCOMPARE(rig.usage.named("Input_").first(),
             instrument ? QStringLiteral("Input_Plugin") : QStringLiteral("Input_Mic"));
}

void TestViewController::firstTickSwitchesUnconditionally()
{
    Rig rig;  // microphone route, and the controller starts on the microphone
    QELViewController& vc = rig.showing(standardGuitar());
    QVERIFY(!vc.flagIsInput());
    QVERIFY(rig.pitch.thresholds.isEmpty());
    vc.runLoop();
    QCOMPARE(rig.usage.named("Input_"), QStringList{"Input_Mic"});
    QCOMPARE(rig.pitch.thresholds, QList<int>{172});
    vc.runLoop();
    vc.runLoop();
    QCOMPARE(rig.usage.named("Input_").size(), 1);  // later ticks switch only on change
    rig.route.name = "Headset";
    vc.runLoop();
    vc.runLoop();
    QCOMPARE(rig.usage.named("Input_"), (QStringList{"Input_Mic", "Input_Plugin"}));
    QCOMPARE(rig.pitch.thresholds, (QList<int>{172, 115}));
}

void TestViewController::firstStartSelectsFirstPresetAndSaves()
{
    Rig rig;
    QELViewController& vc = rig.make();
    vc.viewDidLoad();
    QCOMPARE(rig.pitch.mode, 3);
    QCOMPARE(rig.prefs.values.value("version").toString(), QStringLiteral("1.000000"));
    QCOMPARE(rig.prefs.values.value("tab").toInt(), 2);
    QCOMPARE(rig.prefs.values.value("section").toInt(), 0);
    QCOMPARE(rig.prefs.values.value("row").toInt(), 0);
    QVERIFY(rig.prefs.flushes >= 1);
    QCOMPARE(vc.currentTab(), 2);
    QCOMPARE(vc.currentTuningMode(), (TuningIndexPath{0, 0}));
    QCOMPARE(vc.tuningName(), QStringLiteral("E A D G B E"));
    QCOMPARE(vc.tuningTitle(), QStringLiteral("Standard"));
    QCOMPARE(vc.modeTextureImage(), QStringLiteral("mode-texture-03.png"));
    QCOMPARE(rig.usage.named("Tab_Set"), QStringList{"Tab_Set|2|tab=2"});
    QCOMPARE(rig.usage.named("TuningMode_Set"), QStringList{"TuningMode_Set|E A D G B E |desc=E A D G B E "});
}

void TestViewController::emptyTabFallsBackToPresets_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("emptyFavourites");
    QTest::addColumn<bool>("emptyCustom");
    QTest::addColumn<int>("expectedTab");
    QTest::addRow("favourites empty") << 0 << true << false << 2;
    QTest::addRow("custom section 0 empty") << 1 << false << true << 2;
    QTest::addRow("favourites kept") << 0 << false << true << 0;
    QTest::addRow("custom kept") << 1 << true << false << 1;
}

void TestViewController::emptyTabFallsBackToPresets()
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

void TestViewController::staleSelectionFallsBackToFirstPreset_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariantList>("favourites");
    const QVariantList oneFav{QVariantMap{{"sec", 1}, {"row", 0}}};
    QTest::addRow("deleted custom tuning") << 1 << 0 << 3 << oneFav;
    QTest::addRow("deleted favourite") << 0 << 0 << 1 << oneFav;
    QTest::addRow("favourite of a missing preset") << 0 << 0 << 0 << QVariantList{QVariantMap{{"sec", 7}, {"row", 0}}};
    QTest::addRow("favourite without keys") << 0 << 0 << 0 << QVariantList{QVariantMap{}};
    QTest::addRow("preset section gone") << 2 << 9 << 0 << oneFav;
    QTest::addRow("preset row gone") << 2 << 1 << 4 << oneFav;
    QTest::addRow("negative row") << 2 << 0 << -1 << oneFav;
    QTest::addRow("unknown tab") << 7 << 0 << 5 << oneFav;
}

void TestViewController::staleSelectionFallsBackToFirstPreset()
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
    QCOMPARE(rig.tags(), (QList<int>{205, 210, 303, 308, 312, 405}));
    QCOMPARE(rig.prefs.values.value("tab").toInt(), 2);
    QCOMPARE(rig.prefs.values.value("row").toInt(), 0);
    QCOMPARE(rig.prefs.values.value("section").toInt(), 0);
}

void TestViewController::favouriteNamesAPreset()
{
    Rig rig;
    rig.tunings.favs = {QVariantMap{{"sec", 0}, {"row", 1}}, QVariantMap{{"sec", 1}, {"row", 0}}};
    rig.prefs.values = {{"version", "1.000000"}, {"tab", 0}, {"row", 1}, {"section", 0}};
    QELViewController& vc = rig.make();
    vc.viewDidLoad();
    QCOMPARE(vc.currentTab(), 0);
    QCOMPARE(vc.currentTuningMode(), (TuningIndexPath{0, 1}));  // the favourite's own index
    QCOMPARE(rig.tags(), (QList<int>{105, 110, 203, 208}));     // the bass preset it names
}

void TestViewController::sixStringPositionsAndTags()
{
    Rig rig;
    QELViewController& vc = rig.showing(standardGuitar());
    QCOMPARE(rig.tags(), (QList<int>{205, 210, 303, 308, 312, 405}));
    const QList<int> xs{35, 69, 103, 137, 171, 205};
    for (int i = 0; i < 6; ++i) {
        QELStringLabel* l = vc.stringWidgets().at(i);
        QCOMPARE(l->iString(), i);
        QCOMPARE(position(l), QPointF(xs.at(i), 0));
    }
}

void TestViewController::stringCountsSetPositions_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("octaves");
    QTest::addColumn<QList<int>>("xs");
    QTest::addColumn<QList<int>>("tags");
    QTest::addRow("4 strings") << "EADG0000" << "1122" << QList<int>{45, 95, 145, 195}
                               << QList<int>{105, 110, 203, 208};
    QTest::addRow("5 strings") << "BEADG00000" << "01122" << QList<int>{40, 80, 120, 160, 200}
                               << QList<int>{12, 105, 110, 203, 208};
    QTest::addRow("7 strings") << "BEADGBE0000000" << "1223334"
                               << QList<int>{32, 62, 92, 122, 152, 182, 212}
                               << QList<int>{112, 205, 210, 303, 308, 312, 405};
    QTest::addRow("8 strings, sharp F") << "FBEADGBE10000000" << "11223334"
                                        << QList<int>{27, 54, 81, 108, 135, 162, 189, 216}
                                        << QList<int>{107, 112, 205, 210, 303, 308, 312, 405};
    QTest::addRow("ukulele") << "GCEA0000" << "4444" << QList<int>{45, 95, 145, 195}
                                     << QList<int>{408, 401, 405, 410};
    // There is no B sharp: the record is not usable and the first preset is shown instead.
    QTest::addRow("B sharp not usable") << "BEAD1000" << "2233" << QList<int>{35, 69, 103, 137, 171, 205}
                                        << QList<int>{205, 210, 303, 308, 312, 405};
}

void TestViewController::stringCountsSetPositions()
{
    QFETCH(QString, notes);
    QFETCH(QString, octaves);
    QFETCH(QList<int>, xs);
    QFETCH(QList<int>, tags);
    Rig rig;
    QELViewController& vc = rig.showing(tuningRecord("t", notes, octaves));
    QCOMPARE(rig.tags(), tags);
    QList<int> got;
    for (QELStringLabel* l : vc.stringWidgets())
        got << int(position(l).x());
    QCOMPARE(got, xs);
}

void TestViewController::tuningChangeNotificationRebuildsAndSaves()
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
    center.post("kTuningModeChanged", {{"tab", 2}, {"index", QVariantMap{{"section", 1}, {"row", 0}}}});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(rig.tags(), (QList<int>{105, 110, 203, 208}));
    QVERIFY(!vc.stringWidgets().contains(old.data()));
    QCOMPARE(rig.prefs.values.value("section").toInt(), 1);
    QCOMPARE(rig.prefs.values.value("row").toInt(), 0);
    QCOMPARE(rig.prefs.values.value("tab").toInt(), 2);
    QCOMPARE(vc.modeTextureImage(), QStringLiteral("mode-texture-02.png"));

    center.post("kTuningModeChanged", {{"tab", 1}, {"index", QVariantList{0, 0}}});
    QCOMPARE(rig.tags(), (QList<int>{202, 209, 302, 307}));  // C# G# C# F#
    QCOMPARE(rig.prefs.values.value("tab").toInt(), 1);
}

void TestViewController::stringTapPlaysThatString()
{
    FakePlayer player;
    WidgetServices services;
    services.player = &player;
    services.resolveSound = [](const QString& name) { return QStringLiteral("sounds/") + name; };
    WidgetServices::setShared(services);
    Rig rig;
    QELViewController& vc = rig.showing(standardGuitar());
    vc.viewStrings()->touchesBegan(QPointF(65 + 34, 40));  // inside the second string's zone
    QCOMPARE(player.played, QStringList{"sounds/210.mp3@0.5"});
    QCOMPARE(vc.stringWidgets().at(1)->glowAlpha(), 1.0);
    QCOMPARE(vc.stringWidgets().at(0)->glowAlpha(), 0.0);
    vc.playSound(5);
    QCOMPARE(player.played.last(), QStringLiteral("sounds/405.mp3@0.5"));
    WidgetServices::setShared({});
}

QTEST_MAIN(TestViewController)
#include "tst_viewcontroller.moc"
