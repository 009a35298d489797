// SPDX-License-Identifier: GPL-3.0-or-later
// The reference pitch and the precise-readings switch of the tuner screen: read from the
// preferences (a bad stored value gives the default), overridden for one run by the command
// line without being saved, handed to the listener and used for every classification.
#include "ControllerRig.h"
#include "TunerGeometry.h"
#include "WindowRig.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Tavrin_TunerPlugin)
Q_IMPORT_QML_PLUGIN(Tavrin_WidgetsPlugin)

#include <optional>

using OptInt = std::optional<int>;
using OptBool = std::optional<bool>;
Q_DECLARE_METATYPE(OptInt)
Q_DECLARE_METATYPE(OptBool)

class TestReadingSettings : public QObject {
    Q_OBJECT

private slots:
    void settingsFromPreferencesAndOptions_data()
    {
        QTest::addColumn<QVariant>("storedA4");       // invalid: not stored
        QTest::addColumn<QVariant>("storedPrecise");  // invalid: not stored
        QTest::addColumn<OptInt>("a4Option");
        QTest::addColumn<OptBool>("preciseOption");
        QTest::addColumn<int>("a4");
        QTest::addColumn<bool>("precise");

        const OptInt noA4;
        const OptBool noTracker;
        QTest::newRow("nothing stored") << QVariant() << QVariant() << noA4 << noTracker << 440 << true;
        QTest::newRow("stored 442, off") << QVariant(442) << QVariant(false) << noA4 << noTracker << 442 << false;
        QTest::newRow("stored lowest") << QVariant(430) << QVariant(true) << noA4 << noTracker << 430 << true;
        QTest::newRow("stored highest as text") << QVariant("450") << QVariant("false") << noA4 << noTracker << 450 << false;
        QTest::newRow("below range") << QVariant(429) << QVariant() << noA4 << noTracker << 440 << true;
        QTest::newRow("above range") << QVariant(451) << QVariant() << noA4 << noTracker << 440 << true;
        QTest::newRow("fraction") << QVariant(441.5) << QVariant() << noA4 << noTracker << 440 << true;
        QTest::newRow("word") << QVariant("high") << QVariant("maybe") << noA4 << noTracker << 440 << true;
        QTest::newRow("bool as a4, 2 as switch") << QVariant(true) << QVariant(2) << noA4 << noTracker << 440 << true;
        QTest::newRow("switch as 0") << QVariant() << QVariant(0) << noA4 << noTracker << 440 << false;
        QTest::newRow("options win") << QVariant(432) << QVariant(true) << OptInt(445) << OptBool(false) << 445 << false;
        QTest::newRow("option over bad value") << QVariant("x") << QVariant("x") << OptInt(430) << OptBool(true) << 430 << true;
        QTest::newRow("option 440 over stored 432") << QVariant(432) << QVariant(false) << OptInt(440) << OptBool(true) << 440 << true;
    }

    void settingsFromPreferencesAndOptions()
    {
        QFETCH(QVariant, storedA4);
        QFETCH(QVariant, storedPrecise);
        QFETCH(OptInt, a4Option);
        QFETCH(OptBool, preciseOption);
        QFETCH(int, a4);
        QFETCH(bool, precise);

        Rig rig;
        if (storedA4.isValid())
            rig.prefs.values.insert(QStringLiteral("a4"), storedA4);
        if (storedPrecise.isValid())
            rig.prefs.values.insert(QStringLiteral("preciseReadings"), storedPrecise);
        const QVariantMap before = rig.prefs.values;
        rig.a4Option = a4Option;
        rig.preciseOption = preciseOption;
        QELViewController& vc = rig.make();
        vc.viewDidLoad();

        QCOMPARE(vc.a4(), a4);
        QCOMPARE(vc.preciseReadings(), precise);
        QCOMPARE(rig.pitch.precise, precise ? 1 : 0);

        rig.pitch.freq = 110.0f;
        rig.next = reading(9, 2, 0, 0, 0.0f);
        vc.runLoop();
        QCOMPARE(rig.classifiedA4, float(a4));

        // Neither the stored values nor the options are written back.
        QCOMPARE(rig.prefs.values.value(QStringLiteral("a4")), before.value(QStringLiteral("a4")));
        QCOMPARE(rig.prefs.values.value(QStringLiteral("preciseReadings")),
                 before.value(QStringLiteral("preciseReadings")));
    }

    // The screen's properties announce a reference pitch other than the default.
    void changeIsAnnounced()
    {
        Rig rig;
        rig.prefs.values.insert(QStringLiteral("a4"), 435);
        QELViewController& vc = rig.make();
        QSignalSpy spy(&vc, &QELViewController::readingSettingsChanged);
        vc.viewDidLoad();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(vc.property("a4").toInt(), 435);
    }

    // The screen names a reference pitch other than 440, whole in its frame.
    void referenceOnScreen_data()
    {
        QTest::addColumn<int>("a4");
        QTest::addColumn<QString>("shown");  // empty: hidden
        QTest::newRow("440 hidden") << 440 << QString();
        QTest::newRow("430") << 430 << QStringLiteral("A4 = 430 Hz");
        QTest::newRow("442") << 442 << QStringLiteral("A4 = 442 Hz");
    }

    void referenceOnScreen()
    {
        QFETCH(int, a4);
        QFETCH(QString, shown);
        WindowFakes fakes;
        fakes.prefs.values.insert(QStringLiteral("a4"), a4);
        const QELAppDelegate::Services s = fakes.services();
        QELAppDelegate delegate(s);
        QVERIFY(delegate.didFinishLaunching(DeviceForm::Phone));
        auto* label = delegate.window()->findChild<QQuickItem*>("lblReference");
        QVERIFY(label);
        QCOMPARE(label->isVisible(), !shown.isEmpty());
        if (shown.isEmpty())
            return;
        QCOMPARE(label->property("text").toString(), shown);
        QVERIFY(label->property("contentWidth").toReal() <= label->width());
        QVERIFY(label->property("contentHeight").toReal() <= label->height());
    }

    // The screen's own control: a right click opens it, its buttons and keys change the two
    // settings, which are stored at once and move the reading, the listener's switch and the
    // reference sounds' pitch; a command-line value gives way to the user's choice.
    void controlStoresAndAppliesTheSettings()
    {
        WindowFakes fakes;
        fakes.prefs.values.insert(QStringLiteral("a4"), 443);
        fakes.pitch.freq = 445.0f;  // in tune once A4 is 445 Hz
        FakePlayer player;
        WidgetServices shared;
        shared.player = &player;
        WidgetServices::setShared(shared);
        QELAppDelegate::Services s = fakes.services();
        s.controller.preciseReadings = true;  // --tracker precise, then changed on screen
        QELAppDelegate delegate(s);
        QVERIFY(delegate.didFinishLaunching(DeviceForm::Phone));
        QQuickWindow* window = delegate.window();
        QELViewController* vc = delegate.viewController();
        QCOMPARE(player.ratio, 443.0 / 440.0);
        vc->runLoop();
        const qreal sharpNeedle = vc->needleCenterX();
        QVERIFY(sharpNeedle > TunerGeometry::kNeedleCenterX + 5);

        auto* panel = window->findChild<QQuickItem*>("readingSettingsPanel");
        QVERIFY(panel);
        QVERIFY(!panel->isVisible());
        auto* note = window->findChild<QQuickItem*>("imgPickNote");
        QTest::mouseClick(window, Qt::RightButton, {}, note->mapToScene({10, 10}).toPoint());
        QTRY_VERIFY(panel->isVisible());

        const auto click = [window](const char* name) {
            auto* item = window->findChild<QQuickItem*>(name);
            QVERIFY2(item, name);
            QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        };
        click("a4Up");
        QCOMPARE(vc->a4(), 444);
        QTest::keyClick(window, Qt::Key_Right);
        QCOMPARE(vc->a4(), 445);
        QCOMPARE(fakes.prefs.values.value(QStringLiteral("a4")).toInt(), 445);
        QCOMPARE(player.ratio, 445.0 / 440.0);
        vc->runLoop();
        QCOMPARE(vc->needleCenterX(), qreal(TunerGeometry::kNeedleCenterX));
        auto* label = window->findChild<QQuickItem*>("lblReference");
        QCOMPARE(label->property("text").toString(), QStringLiteral("A4 = 445 Hz"));

        click("preciseToggle");
        QCOMPARE(vc->preciseReadings(), false);
        QCOMPARE(fakes.pitch.precise, 0);
        QCOMPARE(fakes.prefs.values.value(QStringLiteral("preciseReadings")).toBool(), false);

        // The ends of the range hold; a click outside closes the popup.
        for (int i = 0; i < 8; ++i)
            click("a4Up");
        QCOMPARE(vc->a4(), 450);
        vc->chooseA4(451);
        QCOMPARE(vc->a4(), 450);
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(2, window->height() - 2));
        QVERIFY(!panel->isVisible());

        // A screen over the tuner keeps the control shut; once hidden again (screens stay in the
        // layer after their first showing) the control opens as before.
        auto* layer = window->findChild<QQuickItem*>("screenLayer");
        QVERIFY(layer);
        QQuickItem screen(layer);
        QTest::mouseClick(window, Qt::RightButton, {}, note->mapToScene({10, 10}).toPoint());
        QVERIFY(!panel->isVisible());
        screen.setVisible(false);
        QTest::mouseClick(window, Qt::RightButton, {}, note->mapToScene({10, 10}).toPoint());
        QTRY_VERIFY(panel->isVisible());
        WidgetServices::setShared({});
    }
};

QTEST_MAIN(TestReadingSettings)
#include "tst_readingsettings.moc"
