// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner's string row: widgets built from a tuning, their places and tags, lighting by
// readings, taps, and the row as a list model.
#include "ControllerRig.h"

#include "StringRow.h"

#include <QAbstractItemModelTester>
#include <QtTest>

// Each test builds a Rig, shows a tuning on its controller and checks the string widgets that the
// tuning produces: their tags, their x positions, which ones light for a reading, what a tap
// plays, and how the row behaves as a list model.
class TestStringRow : public QObject {
    Q_OBJECT

private slots:
    void a4LightsTheNearestOctaveString_data();
    void a4LightsTheNearestOctaveString();
    void sixStringPositionsAndTags();
    void stringCountsSetPositions_data();
    void stringCountsSetPositions();
    void stringTapPlaysThatString();
    void rowIsAListModel();
};

void TestStringRow::a4LightsTheNearestOctaveString_data()
{
    // The notes text has one letter per string followed by one sharp flag per string, and octaves
    // has one digit per string. A widget's tag is octave × 100 + note number, so A (note 10) with
    // octave 4 gives 410.
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("octaves");
    QTest::addColumn<QList<int>>("lit");
    // Widget search order for A4 (410): 410, 310, 510, 210.
    QTest::addRow("410 present") << "AAAA0000" << "2345" << QList<int>{410};
    // AAEE with octaves 5322 gives A5 (510), A3 (310), E2 and E2. Only 310 lights, even though 510
    // is also present.
    QTest::addRow("310 before 510") << "AAEE0000" << "5322" << QList<int>{310};
    QTest::addRow("510 before 210") << "AAEE0000" << "2522" << QList<int>{510};
    QTest::addRow("210 last") << "AEEE0000" << "2222" << QList<int>{210};
    // A6 (610) is not in the search order, and E is not A, so no widget lights.
    QTest::addRow("none, 610 too far") << "AEEE0000" << "6222" << QList<int>{};
}

void TestStringRow::a4LightsTheNearestOctaveString()
{
    QFETCH(QString, notes);
    QFETCH(QString, octaves);
    QFETCH(QList<int>, lit);
    Rig rig;
    // The reading is note 10, octave 4, band 0, needle position 153 and 0 cents. The display
    // values checked below follow the reading alone, so they are the same for every row.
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
    // The needle centre is the reading's position plus 8 (153 → 161).
    QCOMPARE(vc.needleCenterX(), 161.0);
}

void TestStringRow::sixStringPositionsAndTags()
{
    Rig rig;
    QELViewController& vc = rig.showing(standardGuitar());
    // These are the tags for E2, A2, D3, G3, B3 and E4 in record order.
    QCOMPARE(rig.tags(), (QList<int>{205, 210, 303, 308, 312, 405}));
    // Six strings sit 34 apart starting at x = 35, and each widget's iString equals its place in
    // the list.
    const QList<int> xs{35, 69, 103, 137, 171, 205};
    for (int i = 0; i < 6; ++i) {
        QELStringLabel* l = vc.stringWidgets().at(i);
        QCOMPARE(l->iString(), i);
        QCOMPARE(position(l), QPointF(xs.at(i), 0));
    }
}

void TestStringRow::stringCountsSetPositions_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("octaves");
    QTest::addColumn<QList<int>>("xs");
    QTest::addColumn<QList<int>>("tags");
    // Spacing depends on the string count: 4 strings are 50 apart, 5 are 40, 7 are 30 and 8 are
    // 27.
    QTest::addRow("4 strings") << "EADG0000" << "1122" << QList<int>{45, 95, 145, 195}
                               << QList<int>{105, 110, 203, 208};
    QTest::addRow("5 strings") << "BEADG00000" << "01122" << QList<int>{40, 80, 120, 160, 200}
                               << QList<int>{12, 105, 110, 203, 208};
    QTest::addRow("7 strings") << "BEADGBE0000000" << "1223334"
                               << QList<int>{32, 62, 92, 122, 152, 182, 212}
                               << QList<int>{112, 205, 210, 303, 308, 312, 405};
    // F with sharp flag 1 becomes F#, note 7, so octave 1 gives tag 107.
    QTest::addRow("8 strings, sharp F") << "FBEADGBE10000000" << "11223334"
                                        << QList<int>{27, 54, 81, 108, 135, 162, 189, 216}
                                        << QList<int>{107, 112, 205, 210, 303, 308, 312, 405};
    // Tags keep the record's order rather than pitch order: G4 (408) comes before C4 (401).
    QTest::addRow("ukulele") << "GCEA0000" << "4444" << QList<int>{45, 95, 145, 195}
                                     << QList<int>{408, 401, 405, 410};
    // There is no B sharp: the record is not usable and the first preset is shown instead.
    QTest::addRow("B sharp not usable") << "BEAD1000" << "2233" << QList<int>{35, 69, 103, 137, 171, 205}
                                        << QList<int>{205, 210, 303, 308, 312, 405};
}

void TestStringRow::stringCountsSetPositions()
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

void TestStringRow::stringTapPlaysThatString()
{
    FakePlayer player;
    WidgetServices services;
    services.player = &player;
    services.resolveSound = [](const QString& name) { return QStringLiteral("sounds/") + name; };
    // The shared services are installed before the Rig builds the widgets, so a tap reaches the
    // fake player. They are cleared at the end so that later tests do not see them.
    WidgetServices::setShared(services);
    Rig rig;
    QELViewController& vc = rig.showing(standardGuitar());
    // x = 99 is nearer the second string (x = 69) than the third (x = 103).
    vc.viewStrings()->touchesBegan(QPointF(65 + 34, 40));  // inside the second string's zone
    // The tapped string's tag names the sound file, resolveSound prefixes "sounds/", and the fake
    // records "@0.5" after the name.
    QCOMPARE(player.played, QStringList{"sounds/210.mp3@0.5"});
    // Only the tapped string glows; its neighbour stays at zero.
    QCOMPARE(vc.stringWidgets().at(1)->glowAlpha(), 1.0);
    QCOMPARE(vc.stringWidgets().at(0)->glowAlpha(), 0.0);
    // Playing by index takes the same path: index 5 is E4, tag 405.
    vc.playSound(5);
    QCOMPARE(player.played.last(), QStringLiteral("sounds/405.mp3@0.5"));
    WidgetServices::setShared({});
}

void TestStringRow::rowIsAListModel()
{
    Rig rig;
    QELViewController& vc = rig.showing(standardGuitar());
    StringRow* row = vc.stringRow();
    // The tester keeps checking the model's consistency through every show() call below.
    QAbstractItemModelTester tester(row, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The spy is created after the first six-string show, so that show is not counted.
    QSignalSpy counts(row, &StringRow::countChanged);
    QCOMPARE(row->roleNames().value(int(StringRow::Role::Widget)), QByteArray("widget"));

    auto widgetsOfModel = [row] {
        QList<QELStringLabel*> out;
        for (int i = 0; i < row->rowCount(); ++i)
            out << row->data(row->index(i), int(StringRow::Role::Widget)).value<QELStringLabel*>();
        return out;
    };
    QCOMPARE(row->rowCount(), 6);
    QCOMPARE(widgetsOfModel(), vc.stringWidgets());
    // The row exposes only the widget role; DisplayRole returns an invalid QVariant.
    QVERIFY(!row->data(row->index(0), Qt::DisplayRole).isValid());

    // Four strings, then eight, then nothing at all.
    const Tuning bass = *Tuning::fromRecord(tuningRecord("b", "EADG0000", "1122"));
    const Tuning eight = *Tuning::fromRecord(tuningRecord("8", "FBEADGBE10000000", "11223334"));
    row->show(bass);
    QCOMPARE(row->rowCount(), 4);
    QCOMPARE(widgetsOfModel().at(3)->tag(), 208);
    row->show(eight);
    QCOMPARE(row->rowCount(), 8);
    QCOMPARE(widgetsOfModel().at(0)->tag(), 107);
    // Showing a tuning with the same string count again must not emit countChanged.
    row->show(eight);  // the same count: no count change
    row->show(std::nullopt);
    QCOMPARE(row->rowCount(), 0);
    // The counts go 6 → 4, 4 → 8 and 8 → 0, which is three changes; the repeated 8 adds none.
    QCOMPARE(counts.count(), 3);
}

QTEST_MAIN(TestStringRow)
#include "tst_stringrow.moc"
