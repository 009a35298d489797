// SPDX-License-Identifier: GPL-3.0-or-later
// Renders every screen asset at 1x and 2x onto one dark sheet, with its name and natural
// size, so the whole set can be reviewed at a glance.
//   contact-sheet OUTPUT.png [--only REGEX] [SCALE...]   (scales default to 1 2)
//   contact-sheet OUTPUT.png --mock [SCALE]   (the assets put together as on the phone screen)

#include "Fonts.h"
#include "ImageProvider.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr int kMargin = 12;
constexpr int kLabel = 16;
constexpr int kSheetWidth = 1800;

void draw(QPainter& p, const QString& name, QRectF frame, qreal scale, qreal opacity = 1.0)
{
    p.setOpacity(opacity);
    p.drawImage(frame, ImageProvider::render(name, frame.size().toSize(), scale));
    p.setOpacity(1.0);
}

// The tuner screen as the design proposes it: A2 played a little flat, six strings in
// standard tuning with the A string lit, the meter half up, the instrument plugged in.
QImage mockScreen(qreal scale)
{
    QImage screen(QSize(320, 480) * scale, QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(scale);
    QPainter p(&screen);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    draw(p, QStringLiteral("tuner-bg.jpg"), {0, 0, 320, 480}, scale);
    draw(p, QStringLiteral("note_a_y.png"), {96, 50, 100, 120}, scale);
    draw(p, QStringLiteral("note_sharp_d.png"), {198, 56, 40, 40}, scale);
    p.setFont(Fonts::font(QStringLiteral("DS-Digital"), 30));
    p.setPen(QColor::fromRgbF(0.106f, 0.435f, 0.623f));
    p.drawText(QRectF(202, 118, 40, 44), Qt::AlignCenter, QStringLiteral("2"));
    draw(p, QStringLiteral("diff_03.png"), {10, 172, 300, 28}, scale);
    draw(p, QStringLiteral("needle-base.png"), {0, 202, 320, 90}, scale);
    const qreal needleCentre = 161 - 4.7 * 8;
    draw(p, QStringLiteral("needle.png"), {needleCentre - 8, 198, 16, 84}, scale);
    draw(p, QStringLiteral("mode-texture-01.png"), {20, 300, 280, 96}, scale);
    const char* notes = "EADGBE";
    const int octaves[] = {2, 2, 3, 3, 3, 4};
    const int images[] = {5, 6, 7, 8, 8, 9};
    for (int i = 0; i < 6; ++i) {
        const qreal x = 20 + 35 + 34 * i;  // picture's left edge in the row
        draw(p, QString::asprintf("string_%.02d.png", images[i]), {x, 300, 16, 60}, scale);
        if (i == 1)
            draw(p, QStringLiteral("string_blur.png"), {x - 7, 303, 20, 49}, scale, 0.7);
        const QRectF letter(x - 4, 365, 36, 36);
        p.setFont(Fonts::font(QStringLiteral("DS-Digital"), 20));
        p.setPen(QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.3f));
        p.drawText(letter, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("8"));
        if (i == 1) {
            const QImage fill = ImageProvider::render(QStringLiteral("texture-text.jpg"), {}, scale);
            p.setPen(QPen(QBrush(fill), 1));
        } else {
            p.setPen(QColor::fromRgbF(0.106f, 0.435f, 0.623f));
        }
        p.drawText(letter, Qt::AlignLeft | Qt::AlignVCenter, QString(QChar(notes[i])));
        p.setFont(Fonts::font(QStringLiteral("Arial"), 9));
        p.setPen(QColor::fromRgbF(0.106f, 0.435f, 0.623f));
        p.drawText(QRectF(x + 13, 379, 24, 24), Qt::AlignLeft | Qt::AlignVCenter, QString::number(octaves[i]));
    }
    for (int tag = 1; tag <= 9; ++tag) {
        const QString led = tag <= 5 ? QStringLiteral("input-led-g.png")
                          : tag <= 8 ? QStringLiteral("input-led-y.png") : QStringLiteral("input-led-r.png");
        const qreal opacity = tag <= 4 ? 1.0 : tag == 5 ? 0.5 : 0.0;
        draw(p, led, {10 + 15.6 * (tag - 1), 402 - 6, 20, 80}, scale, opacity);
    }
    // The input area (y 398, 82 high) clips the lead.
    p.setClipRect(QRectF(0, 398, 320, 82));
    draw(p, QStringLiteral("input-line.png"), {149, 398 - 26, 260, 350}, scale);
    p.setClipping(false);
    draw(p, QStringLiteral("input-type-mic.png"), {262, 418, 40, 40}, scale);
    return screen;
}

struct Tile {
    QString name;
    QList<QImage> renders;
    QSize size;  // of the tile in pixels
};

}  // namespace

int main(int argc, char** argv)
{
    // A review tool: it never needs a window, so it runs on machines without a display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: contact-sheet OUTPUT.png [--only REGEX] [SCALE...]\n";
        return 2;
    }
    const QString output = args.takeFirst();
    if (args.value(0) == QLatin1String("--mock")) {
        const qreal scale = args.size() > 1 ? args.at(1).toDouble() : 2.0;
        if (!mockScreen(scale > 0 ? scale : 2.0).save(output)) {
            QTextStream(stderr) << "cannot write " << output << "\n";
            return 1;
        }
        return 0;
    }
    QRegularExpression only;
    if (const qsizetype i = args.indexOf(QStringLiteral("--only")); i >= 0 && i + 1 < args.size()) {
        only.setPattern(args.at(i + 1));
        args.remove(i, 2);
    }
    QList<qreal> scales;
    for (const QString& a : args)
        scales << a.toDouble();
    if (scales.isEmpty())
        scales = {1.0, 2.0};

    QList<Tile> tiles;
    for (const QString& name : ImageProvider::names()) {
        if (!only.pattern().isEmpty() && !only.match(name).hasMatch())
            continue;
        Tile t{name, {}, {}};
        int w = 0;
        int h = 0;
        for (qreal s : scales) {
            QImage img = ImageProvider::render(name, {}, s);
            img.setDevicePixelRatio(1.0);  // lay out in pixels: 2x shows twice as large
            w += img.width() + kMargin;
            h = std::max(h, img.height());
            t.renders << img;
        }
        t.size = QSize(std::max(w, 200), h + kLabel + kMargin);
        tiles << t;
    }

    // Row-by-row packing, left to right.
    QList<QPoint> origins;
    int x = kMargin;
    int y = kMargin;
    int rowHeight = 0;
    for (const Tile& t : tiles) {
        if (x + t.size.width() > kSheetWidth && x > kMargin) {
            x = kMargin;
            y += rowHeight + kMargin;
            rowHeight = 0;
        }
        origins << QPoint(x, y);
        x += t.size.width() + kMargin;
        rowHeight = std::max(rowHeight, t.size.height());
    }
    QImage sheet(kSheetWidth, y + rowHeight + kMargin, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(24, 26, 30));
    QPainter p(&sheet);
    p.setFont(Fonts::font(QStringLiteral("Arial"), 8));
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles[i];
        const QPoint o = origins[i];
        p.setPen(QColor(160, 170, 180));
        const QSize n = ImageProvider::naturalSize(t.name);
        p.drawText(o + QPoint(0, 11),
                   QStringLiteral("%1  %2x%3").arg(t.name).arg(n.width()).arg(n.height()));
        int rx = o.x();
        for (const QImage& img : t.renders) {
            // A slightly lighter ground shows each picture's frame.
            const QRect r(QPoint(rx, o.y() + kLabel), img.size());
            p.fillRect(r, QColor(40, 44, 50));
            p.drawImage(r.topLeft(), img);
            rx += img.width() + kMargin;
        }
    }
    p.end();
    if (!sheet.save(output)) {
        QTextStream(stderr) << "cannot write " << output << "\n";
        return 1;
    }
    QTextStream(stdout) << tiles.size() << " assets -> " << output << "\n";
    return 0;
}
