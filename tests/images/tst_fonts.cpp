// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

#include <QFontInfo>
#include <QTest>

class TestFonts : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a requested name with the family Fonts::family must return: the lower-case
    // row shows the lookup ignores case, and a name it does not know comes back unchanged.
    void resolves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::addRow("segment digits") << "DS-Digital" << "DSEG7 Classic";
        QTest::addRow("small text") << "Arial" << "Liberation Sans";
        QTest::addRow("any case") << "ds-digital" << "DSEG7 Classic";
        QTest::addRow("other names pass through") << "Liberation Mono" << "Liberation Mono";
    }

    void resolves()
    {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QCOMPARE(Fonts::family(name), family);
    }

    // The font the screen gets is really that face, not a substitute the font system picked.
    void loadsTheInstalledFace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("DS-Digital") << "DS-Digital";
        QTest::addRow("Arial") << "Arial";
    }

    // QFontInfo reports the face the font system actually matched, so comparing it with
    // family(name) fails if a substitute was chosen. The requested point size must also come back
    // exactly.
    void loadsTheInstalledFace()
    {
        QFETCH(QString, name);
        QVERIFY(Fonts::hasPreferred(name));
        const QFont font = Fonts::font(name, 36);
        QCOMPARE(QFontInfo(font).family(), Fonts::family(name));
        QCOMPARE(font.pointSizeF(), 36.0);
    }

    // FontFamilies is read only through its named properties, so these property names and the
    // families behind them must stay in step with Fonts::family.
    void familiesForQml()
    {
        FontFamilies families;
        QCOMPARE(families.property("dsDigital").toString(), QStringLiteral("DSEG7 Classic"));
        QCOMPARE(families.property("arial").toString(), QStringLiteral("Liberation Sans"));
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
