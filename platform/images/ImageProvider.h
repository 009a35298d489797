// SPDX-License-Identifier: GPL-3.0-or-later
// Screen assets by name ("note_a_g.png", "texture-text.jpg"): our vector sources, compiled
// in, rendered at the size and scale they are shown at, for QML ("image://assets/<name>")
// and for C++ callers.
#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>
#include <QStringList>

class QQmlEngine;

// Each name maps to one SVG source in assets/images ("note_a_g.png" -> note_a_g.svg). The
// SVG's width and height are the asset's natural size in points: the frame the screen draws
// it into (a LED is 20 x 80, a string picture 16 x 60). ".jpg" names render opaque.
//
// From QML, give the Image a sourceSize of its size in points times its content scale (2 in
// the tablet form, 4 on an HD tablet); Qt Quick multiplies that by the screen's device pixel
// ratio before asking, so the picture is rendered pixel for pixel. Without a sourceSize the
// natural size is rendered.
//
// A name without a source renders as a transparent image, reports false from exists() and
// logs one warning per name, so callers can fall back ("note_none_r.png").
class ImageProvider final : public QQuickImageProvider {
public:
    // The provider's id: QML addresses the assets as "image://assets/<name>".
    static constexpr const char* kProviderId = "assets";

    ImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Whether an asset of this name exists. Never warns: this is the fallback test.
    static bool exists(const QString& name);
    // The asset rendered to fill `size` points (its natural size when `size` is empty) at
    // `scale` pixels per point. The image carries `scale` as its device pixel ratio. A
    // missing name gives a transparent image of that size and a warning (once per name).
    static QImage render(const QString& name, QSize size, qreal scale = 1.0);
    // The natural size in points; an empty size for a missing name.
    static QSize naturalSize(const QString& name);
    // Every asset name, sorted.
    static QStringList names();
    // Registers a new provider under kProviderId (the engine takes ownership).
    static void installInto(QQmlEngine& engine);
};
