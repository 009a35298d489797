// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageProvider.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QQmlEngine>
#include <QSet>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcImages, "tavrin.images")

namespace {

const QString kResourceDir = QStringLiteral(":/tavrin/images/");

// The largest picture we agree to render, per side in pixels: a 768-point background at
// scale 4 is about 3000; anything far beyond is a caller's mistake, not a wish.
constexpr int kMaxPixels = 8192;

struct Source {
    QByteArray svg;
    QSize natural;
    bool opaque = false;
};

// Parsed sources and the names already warned about; requests may come from Qt Quick's
// image-loading thread as well as the UI thread.
struct Registry {
    QMutex mutex;
    QHash<QString, Source> sources;  // filled once, read-only afterwards
    QSet<QString> warned;
    bool loaded = false;
};

Registry& registry()
{
    static Registry r;
    return r;
}

void ensureLoaded(Registry& r)
{
    if (r.loaded)
        return;
    r.loaded = true;
    const QDir dir(kResourceDir);
    const QStringList files = dir.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        Source s;
        s.svg = f.readAll();
        QSvgRenderer renderer(s.svg);
        if (!renderer.isValid()) {
            qCWarning(lcImages) << "unreadable image source" << file;
            continue;
        }
        s.natural = renderer.defaultSize();
        // A source named "x.jpg.svg" stands for the photograph-like "x.jpg": drawn opaque.
        const QString base = file.chopped(4);
        s.opaque = base.endsWith(QLatin1String(".jpg"));
        const QString name = s.opaque ? base : base + QLatin1String(".png");
        r.sources.insert(name, s);
    }
}

// The source of a name, or null. The registry never changes after loading, so the pointer
// stays valid.
const Source* lookup(const QString& name)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    ensureLoaded(r);
    const auto it = r.sources.constFind(name);
    return it == r.sources.constEnd() ? nullptr : &it.value();
}

void warnOnce(const QString& name)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    if (r.warned.contains(name))
        return;
    r.warned.insert(name);
    qCWarning(lcImages) << "no image named" << name;
}

QSize clampedPixels(QSizeF pixels)
{
    const int w = std::clamp(static_cast<int>(std::lround(pixels.width())), 1, kMaxPixels);
    const int h = std::clamp(static_cast<int>(std::lround(pixels.height())), 1, kMaxPixels);
    return {w, h};
}

QImage renderPixels(const Source* source, QSize pixels)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(source && source->opaque ? Qt::black : Qt::transparent);
    if (!source)
        return image;
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QSvgRenderer renderer(source->svg);
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

// "note_a_g.png", also when QML hands over "note_a_g.png?v=2" or a percent-encoded id.
QString nameFromId(const QString& id)
{
    const int query = id.indexOf(QLatin1Char('?'));
    return query < 0 ? id : id.left(query);
}

}  // namespace

ImageProvider::ImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage ImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QString name = nameFromId(id);
    const Source* source = lookup(name);
    if (!source)
        warnOnce(name);
    QSize natural = source ? source->natural : QSize(1, 1);
    // A request may fix one side only (the other <= 0): keep the natural aspect then.
    QSizeF pixels = natural;
    if (requestedSize.width() > 0 && requestedSize.height() > 0)
        pixels = requestedSize;
    else if (requestedSize.width() > 0)
        pixels = QSizeF(requestedSize.width(),
                        requestedSize.width() * qreal(natural.height()) / natural.width());
    else if (requestedSize.height() > 0)
        pixels = QSizeF(requestedSize.height() * qreal(natural.width()) / natural.height(),
                        requestedSize.height());
    if (size)
        *size = natural;
    return renderPixels(source, clampedPixels(pixels));
}

bool ImageProvider::exists(const QString& name)
{
    return lookup(name) != nullptr;
}

QImage ImageProvider::render(const QString& name, QSize size, qreal scale)
{
    const Source* source = lookup(name);
    if (!source)
        warnOnce(name);
    if (size.isEmpty())
        size = source ? source->natural : QSize(1, 1);
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1.0;
    QImage image = renderPixels(source, clampedPixels(QSizeF(size) * scale));
    image.setDevicePixelRatio(scale);
    return image;
}

QSize ImageProvider::naturalSize(const QString& name)
{
    const Source* source = lookup(name);
    return source ? source->natural : QSize();
}

QStringList ImageProvider::names()
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    ensureLoaded(r);
    QStringList list = r.sources.keys();
    list.sort();
    return list;
}

void ImageProvider::installInto(QQmlEngine& engine)
{
    engine.addImageProvider(QLatin1String(kProviderId), new ImageProvider);
}
