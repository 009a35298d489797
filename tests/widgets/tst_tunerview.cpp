// SPDX-License-Identifier: GPL-3.0-or-later
// The real tuner view, loaded offscreen over a real controller: strums and taps over the
// string row play each string they reach exactly once, whether the finger lands on a string
// or between two, and the screen layer covers the view above everything.
#include "ImageProvider.h"
#include "ScreenLayer.h"
#include "TunerFakes.h"
#include "TunerGeometry.h"
#include "WidgetServices.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Tavrin_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Tavrin_TunerPlugin)

namespace {

// Counts the sounds asked for, by file name; playbacks never end during a test.
class CountingPlayer final : public StringSoundPlayer {
public:
    int play(const QString& path, float) override
    {
        played << QFileInfo(path).fileName();
        return int(played.size());
    }
    QStringList played;
};

// Eight strings: B1 E2 A2 D3 G3 B3 E4 A4 (no gaps between their touch zones).
QVariantMap eightStrings()
{
    return tuningRecord(QStringLiteral("B E A D G B E A "), QStringLiteral("BEADGBEA00000000"),
                        QStringLiteral("12233344"));
}

enum class Input { Mouse, Touch };

}  // namespace

Q_DECLARE_METATYPE(Input)

class TestTunerView : public QObject {
    Q_OBJECT

private:
    FakePitch m_pitch;
    FakeRoute m_route;
    FakeTunings m_tunings;
    FakePrefs m_prefs;
    FakeUsage m_usage;
    CountingPlayer m_player;
    std::unique_ptr<QELViewController> m_controller;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QPointingDevice* m_touch = nullptr;

    // The phone form: the tuner view is the window, 320 x 480, showing `record`.
    QQuickItem* show(const QVariantMap& record)
    {
        m_tunings = sampleCatalogue();
        m_tunings.custom = {QVariantList{record}};
        m_prefs.values = {{"version", "1.000000"}, {"tab", 1}, {"row", 0}, {"section", 0}};
        QELViewController::Services s;
        s.pitch = &m_pitch;
        s.route = &m_route;
        s.tunings = &m_tunings;
        s.prefs = &m_prefs;
        s.usage = &m_usage;
        s.startTimer = false;
        m_controller = std::make_unique<QELViewController>(s);
        m_controller->viewDidLoad();

        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(TunerGeometry::kViewWidth, TunerGeometry::kViewHeight);
        QQmlComponent component(m_engine.get(), QUrl("qrc:/Tavrin/Tuner/qml/TunerView.qml"));
        QObject* object = component.createWithInitialProperties(
            {{"controller", QVariant::fromValue(m_controller.get())}});
        if (!object) {
            qWarning() << component.errors();
            return nullptr;
        }
        auto* view = qobject_cast<QQuickItem*>(object);
        view->setParentItem(m_window->contentItem());
        view->setParent(m_window.get());
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        return view;
    }

    void press(Input input, QPoint p)
    {
        if (input == Input::Mouse)
            QTest::mousePress(m_window.get(), Qt::LeftButton, {}, p);
        else
            QTest::touchEvent(m_window.get(), m_touch).press(0, p, m_window.get());
    }
    void move(Input input, QPoint p)
    {
        if (input == Input::Mouse)
            QTest::mouseMove(m_window.get(), p);
        else
            QTest::touchEvent(m_window.get(), m_touch).move(0, p, m_window.get());
    }
    void release(Input input, QPoint p)
    {
        if (input == Input::Mouse)
            QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, p);
        else
            QTest::touchEvent(m_window.get(), m_touch).release(0, p, m_window.get());
    }

public:
    // Every touch move reaches the area as it happens (the window would otherwise merge the
    // moves of one frame, and a strum plays at most one string per move).
    static void initMain() { qputenv("QML_NO_TOUCH_COMPRESSION", "1"); }

private slots:
    void initTestCase()
    {
        m_touch = QTest::createTouchDevice();
        WidgetServices services;
        services.player = &m_player;
        services.resolveSound = [](const QString& name) { return QStringLiteral("sounds/") + name; };
        WidgetServices::setShared(services);
    }
    void cleanupTestCase() { WidgetServices::setShared({}); }
    void init()
    {
        m_player.played.clear();
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        ImageProvider::installInto(*m_engine);
    }
    void cleanup()
    {
        m_window.reset();
        m_engine.reset();
        m_controller.reset();
    }

    // Window x positions on the phone form, where the touch area starts at x -6: six strings'
    // zones are 58..86, 92..120, 126..154, 160..188, ...; eight strings' 50..78, 77..105, ...
    void strumPlaysEachStringOnce_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<Input>("input");
        QTest::addColumn<int>("fromX");
        QTest::addColumn<int>("toX");
        QTest::addColumn<QStringList>("sounds");
        const QVariantMap six = standardGuitar();  // E2 A2 D3 G3 B3 E4
        for (Input input : {Input::Mouse, Input::Touch}) {
            const char* by = input == Input::Mouse ? "mouse" : "touch";
            // Pressed inside string 0 (it plays at once), dragged right across 1 and 2.
            QTest::addRow("6 strings, %s, from a string to the right", by)
                << six << input << 80 << 140 << QStringList{"205.mp3", "210.mp3", "303.mp3"};
            // Pressed in the gap between strings 0 and 1: nothing plays until a string is reached.
            QTest::addRow("6 strings, %s, from a gap to the right", by)
                << six << input << 87 << 140 << QStringList{"210.mp3", "303.mp3"};
            // Pressed inside string 2, dragged left across 1 and 0.
            QTest::addRow("6 strings, %s, from a string to the left", by)
                << six << input << 130 << 30 << QStringList{"303.mp3", "210.mp3", "205.mp3"};
            // Eight strings leave no gap: from string 0 across every other one.
            QTest::addRow("8 strings, %s, across the whole row", by)
                << eightStrings() << input << 60 << 262
                << QStringList{"112.mp3", "205.mp3", "210.mp3", "303.mp3", "308.mp3", "312.mp3",
                               "405.mp3", "410.mp3"};
            // A press and release on a string without moving plays it once.
            QTest::addRow("6 strings, %s, a tap on string 3", by)
                << six << input << 170 << 170 << QStringList{"308.mp3"};
        }
    }
    void strumPlaysEachStringOnce()
    {
        QFETCH(QVariantMap, record);
        QFETCH(Input, input);
        QFETCH(int, fromX);
        QFETCH(int, toX);
        QFETCH(QStringList, sounds);
        QVERIFY(show(record));
        const int y = TunerGeometry::kStringRowY + 40;
        press(input, QPoint(fromX, y));
        // Small steps (3 points, less than any zone), each a move of its own; the finger
        // passes the drag threshold after the first few.
        const int step = toX >= fromX ? 3 : -3;
        for (int x = fromX + step; fromX != toX && (step > 0 ? x <= toX : x >= toX); x += step)
            move(input, QPoint(x, y));
        release(input, QPoint(toX, y));
        QCOMPARE(m_player.played, sounds);
    }

    void screenLayerCoversTheViewAboveEverything()
    {
        QQuickItem* view = show(standardGuitar());
        QVERIFY(view);
        QQuickItem* layer = findScreenLayer(m_window.get());
        QVERIFY(layer);
        QCOMPARE(findScreenLayer(view), layer);
        QCOMPARE(layer->parentItem(), view);
        QCOMPARE(QRectF(layer->position(), layer->size()),
                 QRectF(0, 0, TunerGeometry::kViewWidth, TunerGeometry::kViewHeight));
        QCOMPARE(view->childItems().last(), layer);  // drawn last, so above the tuner
        QVERIFY(layer->childItems().isEmpty());
        QVERIFY(!findScreenLayer(nullptr));

        // Empty, it lets touches through to the strings.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(70, TunerGeometry::kStringRowY + 40));
        QCOMPARE(m_player.played, QStringList{"205.mp3"});
    }
};

QTEST_MAIN(TestTunerView)
#include "tst_tunerview.moc"
