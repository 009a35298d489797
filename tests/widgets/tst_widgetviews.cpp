// SPDX-License-Identifier: GPL-3.0-or-later
// The widgets' QML views, rendered offscreen: they show what their objects say (the glow,
// the sharp signs, the LEDs), touches reach the strum view, and the content scale reaches a
// whole item tree. The grabs are saved next to the test for a look.
#include "DisplayScale.h"
#include "ImageProvider.h"
#include "QELGlowingLabel.h"
#include "QELMetarView.h"
#include "QELStrInteractView.h"
#include "QELStringLabel.h"
#include "WidgetFakes.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Tavrin_WidgetsPlugin)

class TestWidgetViews : public QObject {
    Q_OBJECT

private:
    FakeLevel m_level;
    WidgetServices m_services;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

    // Creates the QML scene in a fresh offscreen window and shows it; `objects` are visible
    // to the scene by name.
    QQuickItem* load(const QByteArray& qml, const QVariantMap& objects, QSize size)
    {
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(size);
        auto* context = new QQmlContext(m_engine.get(), m_engine.get());
        for (auto it = objects.begin(); it != objects.end(); ++it)
            context->setContextProperty(it.key(), it.value());
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nimport Tavrin.Widgets\n" + qml, QUrl("qrc:/test/Scene.qml"));
        if (component.isError()) {
            qWarning() << component.errors();
            return nullptr;
        }
        QObject* object = component.create(context);
        if (!object) {
            qWarning() << component.errors();
            return nullptr;
        }
        auto* item = qobject_cast<QQuickItem*>(object);
        item->setParentItem(m_window->contentItem());
        item->setParent(m_window.get());
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        return item;
    }

    QImage grab(const QString& name)
    {
        QImage image = m_window->grabWindow();
        image.save(QStringLiteral("%1/%2.png").arg(QCoreApplication::applicationDirPath(), name));
        return image;
    }

    // How many pixels of a region show the bright cyan of a lit segment.
    static int cyanIn(const QImage& image, QRect r)
    {
        int count = 0;
        const QImage img = image.convertToFormat(QImage::Format_RGB32);
        const qreal dpr = image.devicePixelRatio();
        const QRect px(QPoint(qRound(r.x() * dpr), qRound(r.y() * dpr)), r.size() * dpr);
        for (int y = px.top(); y <= px.bottom(); ++y)
            for (int x = px.left(); x <= px.right(); ++x) {
                const QRgb c = img.pixel(x, y);
                count += qGreen(c) > 150 && qBlue(c) > 180 ? 1 : 0;
            }
        return count;
    }

    // Items of that objectName below root, in item-tree order.
    static QList<QQuickItem*> parts(QQuickItem* root, const QString& name)
    {
        QList<QQuickItem*> found;
        const auto children = root->childItems();
        for (QQuickItem* child : children) {
            if (child->objectName() == name)
                found << child;
            found << parts(child, name);
        }
        return found;
    }
    static QQuickItem* part(QQuickItem* root, const char* name, int index = 0)
    {
        const auto all = parts(root, QString::fromLatin1(name));
        if (index >= all.size())
            qFatal("no item %s #%d", name, index);
        return all[index];
    }

private slots:
    void init()
    {
        m_level.level = 0.0f;
        m_services = {};
        m_services.levels = &m_level;
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));  // where static QML modules live
        ImageProvider::installInto(*m_engine);
    }
    void cleanup()
    {
        m_window.reset();
        m_engine.reset();
    }

    void stringRowShowsGlowAndSharps()
    {
        // A six-string row with a sharp string, the second string lit.
        struct S { const char* letter; bool sharp; int oct; int note; };
        const S strings[] = {{"E", false, 2, 5}, {"A", false, 2, 10}, {"D", false, 3, 3},
                             {"G", false, 3, 8}, {"C", true, 0, 2}, {"E", false, 4, 5}};
        QList<QObject*> labels;
        for (int i = 0; i < 6; ++i) {
            auto* label = new QELStringLabel(QPointF(35 + 34 * i, 0), strings[i].letter, i + 1,
                                             strings[i].sharp, strings[i].oct, strings[i].note,
                                             this, &m_services);
            label->setIString(i);
            labels << label;
        }
        m_level.level = 0.08f;
        static_cast<QELStringLabel*>(labels[1])->feedLight();
        QQuickItem* root = load("            Rectangle {\n"
"                width: 260; height: 110; color: \"#101418\"\n"
"                Repeater {\n"
"                    model: labels\n"
"                    StringLabelView { required property QtObject modelData; label: modelData }\n"
"                }\n"
"            }\n", {{"labels", QVariant::fromValue(labels)}}, QSize(260, 110));
        QVERIFY(root);
        QCOMPARE(parts(root, "imgString").size(), 6);
        QCOMPARE(part(root, "glowingLable", 1)->opacity(), 1.0);
        QCOMPARE(part(root, "glowingLable", 0)->opacity(), 0.0);
        QVERIFY(std::abs(part(root, "imgStringBlur", 1)->opacity() - 0.64) < 1e-6);
        QVERIFY(!part(root, "darkSharp", 0)->isVisible());
        QVERIFY(part(root, "darkSharp", 4)->isVisible());
        QVERIFY(part(root, "glowingSharp", 4)->isVisible());
        const QImage image = grab(QStringLiteral("string-row"));
        // The lit letter glows cyan; its unlit neighbour does not.
        const QRect litLetter(69 - 7 + 3, 65, 28, 30);
        const QRect unlitLetter(35 - 7 + 3, 65, 28, 30);
        QVERIFY2(cyanIn(image, litLetter) > 50 && cyanIn(image, unlitLetter) == 0,
                 qPrintable(QString("%1 vs %2").arg(cyanIn(image, litLetter)).arg(cyanIn(image, unlitLetter))));

        // The tablet form: the row doubled, its widgets rendering at content scale 2.
        for (QObject* label : std::as_const(labels))
            static_cast<QELStringLabel*>(label)->loadForIPad();
        root->setTransformOrigin(QQuickItem::TopLeft);
        root->setScale(2);
        m_window->resize(520, 220);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const QImage doubled = grab(QStringLiteral("string-row-tablet"));
        QVERIFY(cyanIn(doubled, QRect(2 * litLetter.x(), 2 * litLetter.y(), 56, 60)) > 4 * 50);

        // When the hold ends the blur fades out rather than vanishing, and the glow goes out.
        auto* lit = static_cast<QELStringLabel*>(labels[1]);
        for (int tick = 0; tick < QELStringLabel::kHoldTicks; ++tick)
            lit->feedTimerProc();
        QVERIFY(!lit->isHighlight());
        QVERIFY(part(root, "imgStringBlur", 1)->opacity() > 0.5);
        QTRY_COMPARE(part(root, "imgStringBlur", 1)->opacity(), 0.0);
        QTRY_COMPARE(part(root, "glowingLable", 1)->opacity(), 0.0);

        // Taken off the screen, the widget's view hides at once.
        static_cast<QELStringLabel*>(labels[0])->removeFromSuperview();
        QVERIFY(!part(root, "imgString", 0)->parentItem()->isVisible());
    }

    void meterShowsTheLevel()
    {
        m_level.level = 0.05f;
        QELMetarView meter(nullptr, &m_level, false);
        meter.followMeter();
        QQuickItem* root = load("            Rectangle {\n"
"                width: 170; height: 80; color: \"#101418\"\n"
"                MetarView { y: 6; meter: theMeter }\n"
"            }\n", {{"theMeter", QVariant::fromValue<QObject*>(&meter)}}, QSize(170, 80));
        QVERIFY(root);
        QCOMPARE(part(root, "led2")->opacity(), 1.0);
        QCOMPARE(part(root, "led3")->opacity(), 0.5);
        QCOMPARE(part(root, "led4")->opacity(), 0.0);
        QCOMPARE(part(root, "led9")->x(), 134.8);
        const QImage lowLevel = grab(QStringLiteral("meter-26dB"));
        m_level.level = 1.0f;
        meter.followMeter();
        QCOMPARE(part(root, "led9")->opacity(), 1.0);
        const QImage full = grab(QStringLiteral("meter-0dB"));
        QVERIFY(lowLevel != full);
    }

    void touchesReachTheStrumView()
    {
        QELStrInteractView view;
        RecordingDelegate delegate;
        view.setDelegate(&delegate);
        view.changeStrings(6);
        // String 0's widget lies under its zone (the row 36 points right of the area); the
        // area takes the touch, so the string plays once, through the delegate.
        QELStringLabel label(QPointF(35, 0), QStringLiteral("E"), 1, false, 2, 5, nullptr, &m_services);
        QQuickItem* root = load("            Item {\n"
"                width: 300; height: 96\n"
"                Item { x: 36; StringLabelView { label: theLabel } }\n"
"                StrInteractArea { anchors.fill: parent; view: theView }\n"
"            }\n", {{"theView", QVariant::fromValue<QObject*>(&view)},
                    {"theLabel", QVariant::fromValue<QObject*>(&label)}}, QSize(300, 96));
        QVERIFY(root);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(65, 40));
        QCOMPARE(delegate.played, QList<int>{0});
        QCOMPARE(label.glowAlpha(), 0.0);
        // A strum to the right across strings 1 and 2, in small steps.
        delegate.played.clear();
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, QPoint(95, 40));
        // A move to the pressed point is no move; the first real one (96) only records.
        for (int x = 96; x <= 140; x += 3)
            QTest::mouseMove(m_window.get(), QPoint(x, 40));
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(140, 40));
        QCOMPARE(delegate.played, (QList<int>{1, 2}));
    }

    // A string widget with no strum area over it: its own tap and swipe each play it once.
    void loneWidgetPlaysOncePerGesture_data()
    {
        QTest::addColumn<int>("toX");  // where the finger is lifted, in 4-point moves
        QTest::addRow("tap") << 54;
        QTest::addRow("swipe right past the widget") << 100;
        QTest::addRow("swipe left past the widget") << 2;
    }
    void loneWidgetPlaysOncePerGesture()
    {
        QFETCH(int, toX);
        FakePlayer player;
        m_services.player = &player;
        m_services.resolveSound = [](const QString& name) { return name; };
        QELStringLabel label(QPointF(47, 0), QStringLiteral("E"), 1, false, 2, 5, nullptr, &m_services);
        QQuickItem* root = load("            Item { width: 120; height: 96\n"
"                StringLabelView { label: theLabel } }\n",
                                {{"theLabel", QVariant::fromValue<QObject*>(&label)}}, QSize(120, 96));
        QVERIFY(root);
        const int fromX = 54;  // inside the widget (x 40..68)
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, QPoint(fromX, 40));
        for (int x = fromX; x != toX;) {
            x += qBound(-4, toX - x, 4);
            QTest::mouseMove(m_window.get(), QPoint(x, 40));
        }
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(toX, 40));
        QCOMPARE(player.calls.size(), 1);
        QCOMPARE(player.calls.first().first, QStringLiteral("205.mp3"));
    }

    void glowingLabelRenders()
    {
        QELGlowingLabel label(QPointF(8, 8), QStringLiteral("4"));
        QQuickItem* root = load("            Rectangle {\n"
"                width: 52; height: 52; color: \"#101418\"\n"
"                GlowingLabelView { label: theLabel; renderScale: 2 }\n"
"            }\n", {{"theLabel", QVariant::fromValue<QObject*>(&label)}}, QSize(52, 52));
        QVERIFY(root);
        QCOMPARE(part(root, "glowLabel")->opacity(), 1.0);
        QVERIFY(cyanIn(grab(QStringLiteral("glowing-label")), QRect(8, 8, 36, 36)) > 50);
    }

    void contentScaleReachesTheSubtree()
    {
        QQuickItem* root = load("            Item {\n"
"                width: 40; height: 40\n"
"                Item { objectName: \"child\"; Item { objectName: \"grandchild\"\n"
"                    Image { objectName: \"picture\"; width: 20; height: 80\n"
"                            source: \"image://assets/input-led-g.png\"\n"
"                            sourceSize: Qt.size(width * ContentScale.factor, height * ContentScale.factor) } } }\n"
"            }\n", {}, QSize(40, 40));
        QVERIFY(root);
        QQuickItem* picture = part(root, "picture");
        QCOMPARE(ContentScale::of(picture), 1.0);
        DisplayScale::loadForIPadHD(root);
        for (const char* name : {"child", "grandchild", "picture"})
            QCOMPARE(ContentScale::of(part(root, name)), 4.0);
        QCOMPARE(ContentScale::of(root), 4.0);
        QCOMPARE(picture->property("sourceSize").toSize(), QSize(80, 320));
        DisplayScale::loadForIPad(root);
        QCOMPARE(picture->property("sourceSize").toSize(), QSize(40, 160));
    }
};

QTEST_MAIN(TestWidgetViews)
#include "tst_widgetviews.moc"
