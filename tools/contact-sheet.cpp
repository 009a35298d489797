// SPDX-License-Identifier: GPL-3.0-or-later
// Renders every screen asset at 1x and 2x onto one dark sheet, with its name and natural
// size, so the whole set can be reviewed at a glance.
//   contact-sheet OUTPUT.png [--only REGEX] [SCALE...]   (scales default to 1 2)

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
