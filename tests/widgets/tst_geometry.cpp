// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner screen's shared geometry: QML reads the very numbers C++ uses, the string row and
// the touch zones line up for every string count, and each device form names its background.
#include "QELStrInteractView.h"
#include "TunerGeometry.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Registers the statically linked Tavrin.Widgets module, so the `import Tavrin.Widgets` line that
// evaluate() writes resolves.
Q_IMPORT_QML_PLUGIN(Tavrin_WidgetsPlugin)

class TestGeometry : public QObject {
    Q_OBJECT

private:
    // Evaluates a QML expression with the widgets module imported.
    static QVariant evaluate(QQmlEngine& engine, const QByteArray& expression)
    {
        // The expression becomes the initial binding of a `value` property on a bare QtObject; the
        // URL only names the component in error messages.
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Tavrin.Widgets\nQtObject { property var value: "
                              + expression + " }",
                          QUrl("qrc:/test/Expression.qml"));
        // create() returns nullptr when the component has errors; they are logged and an invalid
        // QVariant comes back, which the caller's QVERIFY2 reports with the expression text.
        std::unique_ptr<QObject> object(component.create());
        if (!object) {
            qWarning() << component.errors();
            return {};
        }
        return object->property("value");
    }

private slots:
    void qmlReadsTheSameNumbers_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<double>("expected");
        // Each row pairs a TunerGeometry member, as QML reads it, with the number C++ holds;
        // fractional values such as 134.8 for LED 9 must reach QML unrounded.
        QTest::addRow("view width") << QByteArray("TunerGeometry.viewWidth") << 320.0;
        QTest::addRow("view height") << QByteArray("TunerGeometry.viewHeight") << 480.0;
        QTest::addRow("needle centre") << QByteArray("TunerGeometry.needleCenterX") << 161.0;
        QTest::addRow("needle -25 cents") << QByteArray("TunerGeometry.needleLeftX") << 43.0;
        QTest::addRow("needle +25 cents") << QByteArray("TunerGeometry.needleRightX") << 278.0;
        QTest::addRow("cable shown") << QByteArray("TunerGeometry.cableShownX") << 149.0;
        QTest::addRow("cable hidden") << QByteArray("TunerGeometry.cableHiddenX") << 180.0;
        QTest::addRow("string width") << QByteArray("TunerGeometry.stringWidth") << 28.0;
        QTest::addRow("string height") << QByteArray("TunerGeometry.stringHeight") << 96.0;
        QTest::addRow("touch area offset") << QByteArray("TunerGeometry.touchAreaOffset") << 36.0;
        QTest::addRow("glow fade") << QByteArray("TunerGeometry.glowFadeMs") << 400.0;
        QTest::addRow("other fades") << QByteArray("TunerGeometry.fadeMs") << 200.0;
        QTest::addRow("LEDs") << QByteArray("TunerGeometry.ledCount") << 9.0;
        QTest::addRow("LED 9 x") << QByteArray("TunerGeometry.ledFrame(9).x") << 134.8;
        QTest::addRow("LED 1 y") << QByteArray("TunerGeometry.ledFrame(1).y") << -6.0;
        // 205 is also the last picture of the six-string row below; 245 is the eight-string zone 7
        // from that test: picture 216, frame 216 - 7 = 209, zone 209 + 36 = 245.
        QTest::addRow("6 strings, picture 5")
            << QByteArray("TunerGeometry.stringPictureX(6, 5)") << 205.0;
        QTest::addRow("8 strings, zone 7") << QByteArray("TunerGeometry.zoneX(8, 7)") << 245.0;
    }
    void qmlReadsTheSameNumbers()
    {
        QFETCH(QByteArray, expression);
        QFETCH(double, expected);
        QQmlEngine engine;
        // The module's QML lives in resources, so the engine has to search qrc:/ for imports.
        engine.addImportPath(QStringLiteral("qrc:/"));
        const QVariant value = evaluate(engine, expression);
        QVERIFY2(value.isValid(), expression.constData());
        QCOMPARE(value.toDouble(), expected);
    }

    // The string pictures of the row, and the zones that must cover their widgets' frames.
    void stringRowAndZones_data()
    {
        // Picture x of each string for each count: six strings start at 35 and step 34, four start
        // at 45 and step 50.
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("pictureX");
        QTest::addRow("4") << 4 << QList<int>{45, 95, 145, 195};
        QTest::addRow("5") << 5 << QList<int>{40, 80, 120, 160, 200};
        QTest::addRow("6") << 6 << QList<int>{35, 69, 103, 137, 171, 205};
        QTest::addRow("7") << 7 << QList<int>{32, 62, 92, 122, 152, 182, 212};
        QTest::addRow("8") << 8 << QList<int>{27, 54, 81, 108, 135, 162, 189, 216};
    }
    void stringRowAndZones()
    {
        QFETCH(int, n);
        QFETCH(QList<int>, pictureX);
        QELStrInteractView view;
        view.changeStrings(n);
        for (int i = 0; i < n; ++i) {
            QCOMPARE(TunerGeometry::stringX(n, i), pictureX[i]);
            // The widget's frame begins 7 left of its picture, and its touch zone begins 36
            // further right and is 28 wide; six strings, string 0: 35 - 7 = 28, zone 64..92.
            const int frameX = pictureX[i] - 7;
            QCOMPARE(view.leftX(i), frameX + 36);
            QCOMPARE(view.rightX(i) - view.leftX(i), 28);
            // The last zone still lies inside the touch area and the widget inside the row.
            QVERIFY(view.rightX(i) <= TunerGeometry::kTouchAreaWidth);
            QVERIFY(frameX + 28 <= TunerGeometry::kStringRowWidth);
        }
    }

    void countsOutsideTheRowTakeTheNearestSpacing_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("like");
        // Counts below four, zero and negative included, take the four-string spacing; counts
        // above eight take the eight-string one. Only strings 0 to 2 are compared, since every
        // spacing has them.
        QTest::addRow("0") << 0 << 4;
        QTest::addRow("3") << 3 << 4;
        QTest::addRow("9") << 9 << 8;
        QTest::addRow("-1") << -1 << 4;
    }
    void countsOutsideTheRowTakeTheNearestSpacing()
    {
        QFETCH(int, n);
        QFETCH(int, like);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(TunerGeometry::stringX(n, i), TunerGeometry::stringX(like, i));
    }

    void containerBackgroundPerForm_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("image");
        // Only "tall" and "tablet" name a background image; "phone", an unknown form and an empty
        // form all get no image name.
        QTest::addRow("phone") << "phone" << "";
        QTest::addRow("tall") << "tall" << "bg-tall.jpg";
        QTest::addRow("tablet") << "tablet" << "bg-tablet.jpg";
        QTest::addRow("unknown") << "watch" << "";
        QTest::addRow("empty") << "" << "";
    }
    void containerBackgroundPerForm()
    {
        QFETCH(QString, form);
        QFETCH(QString, image);
        QCOMPARE(TunerGeometry::containerBackground(form), image);
    }
};

QTEST_MAIN(TestGeometry)
#include "tst_geometry.moc"
