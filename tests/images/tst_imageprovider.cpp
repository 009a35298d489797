// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageProvider.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

namespace {

// Every name the tuner screen and the tuning screens compose or name outright, with the frame
// it is drawn into.
struct Asset {
    QString name;
    QSize frame;
};

QList<Asset> screenAssets()
{
    QList<Asset> list;
    for (QChar letter : QStringLiteral("cdefgab"))
        for (QChar colour : QStringLiteral("gyr"))
            list.append({QStringLiteral("note_%1_%2.png").arg(letter, colour), {100, 120}});
    list.append({QStringLiteral("note_none_r.png"), {100, 120}});
    for (QChar colour : QStringLiteral("gyrd"))
        list.append({QStringLiteral("note_sharp_%1.png").arg(colour), {40, 40}});
    for (int i = 1; i <= 7; ++i)
        list.append({QString::asprintf("diff_%.2d.png", i), {300, 28}});
    for (int i = 1; i <= 10; ++i)
        list.append({QString::asprintf("string_%.02d.png", i), {16, 60}});
    list.append({QStringLiteral("string_blur.png"), {20, 49}});
    for (int i = 1; i <= 8; ++i)
        list.append({QString::asprintf("mode-texture-%.2d.png", i), {280, 96}});
    for (QChar colour : QStringLiteral("gyr"))
        list.append({QStringLiteral("input-led-%1.png").arg(colour), {20, 80}});
    list.append({QStringLiteral("input-type-mic.png"), {40, 40}});
    list.append({QStringLiteral("input-type-input.png"), {40, 40}});
    list.append({QStringLiteral("input-line.png"), {260, 350}});
    list.append({QStringLiteral("needle.png"), {16, 84}});
    list.append({QStringLiteral("needle-highlight.png"), {72, 90}});
    list.append({QStringLiteral("needle-base.png"), {320, 90}});
    list.append({QStringLiteral("texture-text.jpg"), {36, 36}});
    list.append({QStringLiteral("startbg.jpg"), {320, 480}});
    list.append({QStringLiteral("tuner-bg.jpg"), {320, 480}});
    list.append({QStringLiteral("bg-tall.jpg"), {320, 568}});
    list.append({QStringLiteral("bg-tablet.jpg"), {768, 1024}});
    // The tuning screens over the tuner: the editor's string selection, the star marks of the
    // progress overlay, the picker's stars and the tab bar's icons.
    list.append({QStringLiteral("string_overlay@2x.png"), {13, 59}});
    list.append({QStringLiteral("starmark.png"), {80, 80}});
    list.append({QStringLiteral("unstarmark.png"), {80, 80}});
    list.append({QStringLiteral("star-on.png"), {24, 24}});
    list.append({QStringLiteral("star-off.png"), {24, 24}});
    for (const char* tab : {"favorite", "customize", "preset"})
        for (const char* state : {"on", "off"})
            list.append({QStringLiteral("tab-%1-%2.png").arg(QLatin1String(tab), QLatin1String(state)), {30, 30}});
    // The about page, the share sheet and the follow page.
    list.append({QStringLiteral("bg.jpg"), {320, 480}});
    list.append({QStringLiteral("RUZ.jpg"), {120, 120}});
    list.append({QStringLiteral("37x-Checkmark.png"), {37, 37}});
    list.append({QStringLiteral("follow-bg.png"), {280, 270}});
    for (const char* service : {"twitter", "facebook", "weibo"})
        list.append({QStringLiteral("icon-%1.png").arg(QLatin1String(service)), {44, 44}});
    for (const char* action : {"rate", "mail", "subscribe", "clipmic"})
        list.append({QStringLiteral("icon-%1.png").arg(QLatin1String(action)), {22, 22}});
    return list;
}

// Alpha values of a rendered picture, row by row.
template <typename F>
bool allAlpha(const QImage& image, F test)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (!test(qAlpha(row[x])))
                return false;
    }
    return true;
}

bool blank(const QImage& image)
{
    return allAlpha(image, [](int a) { return a <= 16; });
}

bool fullyOpaque(const QImage& image)
{
    return allAlpha(image, [](int a) { return a == 255; });
}

// The hue of the brightest, most saturated pixels: the lit part of a picture.
int litHue(const QImage& image)
{
    double bestScore = -1;
    int hue = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            const double score = c.alphaF() * c.hsvSaturationF() * c.valueF();
            if (score > bestScore) {
                bestScore = score;
                hue = c.hsvHue();
            }
        }
    }
    return hue;
}

// Counts the provider's warnings while alive.
struct WarningCounter {
    static inline int count = 0;
    QtMessageHandler previous;
    WarningCounter()
    {
        count = 0;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
            if (type == QtWarningMsg && msg.contains(QLatin1String("no image named")))
                ++count;
        });
    }
    ~WarningCounter() { qInstallMessageHandler(previous); }
};

}  // namespace

class TestImageProvider : public QObject {
    Q_OBJECT

private slots:
    void screenAssetsRenderAtEveryScale_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("frame");
        for (const Asset& a : screenAssets())
            QTest::newRow(qPrintable(a.name)) << a.name << a.frame;
    }

    // Each asset exists, is drawn for the frame it is shown in, and renders pixel for pixel
    // at the phone (1x), tablet (2x) and HD tablet (4x) scales; photographs are opaque.
    void screenAssetsRenderAtEveryScale()
    {
        QFETCH(QString, name);
        QFETCH(QSize, frame);
        QVERIFY(ImageProvider::exists(name));
        QCOMPARE(ImageProvider::naturalSize(name), frame);
        for (qreal scale : {1.0, 2.0, 4.0}) {
            const QImage image = ImageProvider::render(name, {}, scale);
            QCOMPARE(image.size(), frame * scale);
            QCOMPARE(image.devicePixelRatio(), scale);
            QVERIFY2(!blank(image), qPrintable(QStringLiteral("blank at %1x").arg(scale)));
            if (name.endsWith(QLatin1String(".jpg")))
                QVERIFY(fullyOpaque(image));
        }
    }

    // No source beyond the ones the screen uses slips in unnoticed (a typo in a file name
    // would otherwise leave the screen's name without a picture).
    void everySourceIsOneTheScreenUses()
    {
        QStringList expected;
        for (const Asset& a : screenAssets())
            expected << a.name;
        expected.sort();
        QCOMPARE(ImageProvider::names(), expected);
    }

    // The colour letter of a name is the colour the picture lights up in.
    void litColourMatchesTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("hueFrom");
        QTest::addColumn<int>("hueTo");
        QTest::addRow("green letter") << "note_a_g.png" << 90 << 160;
        QTest::addRow("yellow letter") << "note_e_y.png" << 35 << 65;
        QTest::addRow("red letter") << "note_c_r.png" << 0 << 15;
        QTest::addRow("no note is red") << "note_none_r.png" << 0 << 15;
        QTest::addRow("green sharp") << "note_sharp_g.png" << 90 << 160;
        QTest::addRow("red sharp") << "note_sharp_r.png" << 0 << 15;
        QTest::addRow("most flat band") << "diff_01.png" << 0 << 15;
        QTest::addRow("near flat band") << "diff_03.png" << 35 << 65;
        QTest::addRow("in tune band") << "diff_04.png" << 90 << 160;
        QTest::addRow("near sharp band") << "diff_05.png" << 35 << 65;
        QTest::addRow("most sharp band") << "diff_07.png" << 0 << 15;
        QTest::addRow("green LED") << "input-led-g.png" << 90 << 160;
        QTest::addRow("yellow LED") << "input-led-y.png" << 35 << 65;
        QTest::addRow("red LED") << "input-led-r.png" << 0 << 15;
        QTest::addRow("in-tune light") << "needle-highlight.png" << 90 << 160;
        QTest::addRow("needle glows cyan") << "needle.png" << 185 << 205;
    }

    void litColourMatchesTheName()
    {
        QFETCH(QString, name);
        QFETCH(int, hueFrom);
        QFETCH(int, hueTo);
        const int hue = litHue(ImageProvider::render(name, {}, 1.0));
        QVERIFY2(hue >= hueFrom && hue <= hueTo, qPrintable(QStringLiteral("hue %1").arg(hue)));
    }

    // The band scale lights the step of its number, from left to right.
    void bandStepMovesRight()
    {
        int previous = -1;
        for (int step = 1; step <= 7; ++step) {
            const QImage image = ImageProvider::render(QString::asprintf("diff_%.2d.png", step), {}, 1.0);
            int brightest = 0;
            int bestValue = -1;
            for (int x = 0; x < image.width(); ++x) {
                const int v = QColor::fromRgba(image.pixel(x, image.height() / 2)).value();
                if (v > bestValue) {
                    bestValue = v;
                    brightest = x;
                }
            }
            QVERIFY2(brightest > previous, qPrintable(QStringLiteral("step %1 at x %2").arg(step).arg(brightest)));
            previous = brightest;
        }
    }

    void missingNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("blank letter of note 0") << "note_ _g.png";
        QTest::addRow("band beyond the scale") << "diff_08.png";
        QTest::addRow("no extension") << "note_a_g";
        QTest::addRow("source file name") << "note_a_g.svg";
        QTest::addRow("wrong extension") << "startbg.png";
        QTest::addRow("other case") << "NOTE_A_G.PNG";
        QTest::addRow("path outside the assets") << "../images/note_a_g.png";
        QTest::addRow("empty") << "";
    }

    // A missing name: false from exists(), a transparent picture of the asked size, one
    // warning however often it is asked for.
    void missingNames()
    {
        QFETCH(QString, name);
        WarningCounter warnings;
        QVERIFY(!ImageProvider::exists(name));
        QCOMPARE(WarningCounter::count, 0);  // exists() is the quiet fallback test
        QVERIFY(ImageProvider::naturalSize(name).isEmpty());
        for (int i = 0; i < 3; ++i) {
            const QImage image = ImageProvider::render(name, {30, 20}, 2.0);
            QCOMPARE(image.size(), QSize(60, 40));
            QVERIFY(blank(image));
        }
        ImageProvider provider;
        QSize size;
        QVERIFY(blank(provider.requestImage(name, &size, {10, 10})));
        QCOMPARE(WarningCounter::count, 1);
    }

    void providerSizes_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("pixels");
        QTest::addRow("natural without a request") << "note_a_g.png" << QSize() << QSize(100, 120);
        QTest::addRow("both sides") << "note_a_g.png" << QSize(400, 480) << QSize(400, 480);
        QTest::addRow("stretched to the frame") << "string_05.png" << QSize(32, 240) << QSize(32, 240);
        QTest::addRow("width only keeps the aspect") << "input-led-g.png" << QSize(40, 0) << QSize(40, 160);
        QTest::addRow("height only keeps the aspect") << "input-led-g.png" << QSize(-1, 320) << QSize(80, 320);
        QTest::addRow("query after the name") << "diff_04.png?v=2" << QSize(600, 56) << QSize(600, 56);
        QTest::addRow("absurd size is capped") << "needle.png" << QSize(100000, 100000) << QSize(8192, 8192);
    }

    void providerSizes()
    {
        QFETCH(QString, id);
        QFETCH(QSize, requested);
        QFETCH(QSize, pixels);
        ImageProvider provider;
        QSize natural;
        const QImage image = provider.requestImage(id, &natural, requested);
        QCOMPARE(image.size(), pixels);
        QCOMPARE(natural, ImageProvider::naturalSize(id.section(QLatin1Char('?'), 0, 0)));
        QVERIFY(!blank(image));
    }

    // A 4x render is drawn at 4x, not a blown-up 1x: a solid edge goes from clear to solid
    // within a pixel or two, where an enlarged picture would smear it over four.
    void renderingIsCrispAtHighScale()
    {
        const QImage image = ImageProvider::render(QStringLiteral("note_sharp_d.png"), {}, 4.0);
        int steepest = 0;
        int solid = 0;
        const int y = image.height() / 2;
        for (int x = 1; x < image.width(); ++x) {
            const int a = qAlpha(image.pixel(x, y));
            solid = std::max(solid, a);
            steepest = std::max(steepest, std::abs(a - qAlpha(image.pixel(x - 1, y))));
        }
        QVERIFY(solid > 100);
        QVERIFY2(steepest * 2 > solid, qPrintable(QStringLiteral("%1 of %2").arg(steepest).arg(solid)));
    }

    // QML reaches the assets as "image://assets/<name>" once the provider is installed.
    void qmlImageLoads()
    {
        QQmlEngine engine;
        ImageProvider::installInto(engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n"
                          "Image { source: 'image://assets/note_a_g.png'; sourceSize: Qt.size(50, 60) }\n",
                          QUrl());
        std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        QTRY_COMPARE(image->property("status").toInt(), 1);  // Image.Ready
        QCOMPARE(image->property("implicitWidth").toReal(), 50.0);
        QCOMPARE(image->property("implicitHeight").toReal(), 60.0);
    }
};

QTEST_MAIN(TestImageProvider)
#include "tst_imageprovider.moc"
