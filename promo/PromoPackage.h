// SPDX-License-Identifier: GPL-3.0-or-later
// A promotional package (".qelpkg") decoded from its bytes: the overlay's picture, rectangle,
// scrolling size and tappable areas. Packages come from the network, so every value is
// checked: sizes, counts and coordinates have caps, and the picture is decoded under a memory
// cap.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <optional>

// One tappable area: its rectangle in the overlay's content, its action ("url", "email"; any
// other text makes it inert) and the action's parameters (none: inert).
struct PromoChild {
    QRectF frame;
    QString action;
    std::optional<QVariantMap> data;
};

class PromoPackage {
public:
    // The archive key every package is stored under.
    static inline const QString kArchiveKey = QStringLiteral("drjt");

    static constexpr qint64 kMaxFileBytes = 4 << 20;
    static constexpr int kMaxChildren = 64;
    // Coordinates a rectangle may use, in points: a host view is 320 x 480, scrolling content
    // may be longer; anything far beyond is damage, not design.
    static constexpr int kMaxPosition = 4096;
    static constexpr int kMaxExtent = 4096;
    static constexpr int kMaxContentExtent = 16384;
    // The picture: at most this many pixels a side and this many pixels in all.
    static constexpr int kMaxImageSide = 4096;
    static constexpr qint64 kMaxImagePixels = 4096LL * 2048;

    // The package in `bytes` stored under `key`. Nothing, with *error set, when the bytes are
    // too large or not a keyed archive, the root is not a dictionary, or a value is out of
    // range or of the wrong kind. `needFrame`: the root must hold "Frame" (the form of the
    // overlay that takes its rectangle from the package).
    static std::optional<PromoPackage> decode(const QByteArray& bytes, QString* error = nullptr,
                                              const QString& key = kArchiveKey, bool needFrame = false);

    // Whether `bytes` hold a package that an overlay can be built from in its own rectangle
    // (a picture that does not decode still counts): the check a download must pass before
    // it replaces the package on disk.
    static bool isPackage(const QByteArray& bytes);

    // A stable 32-bit hash of a file's bytes (FNV-1a), as a signed number: the package's
    // identity in analytics, the same on every run and machine.
    static qint32 dataHash(const QByteArray& bytes);

    // An encoded picture (PNG, JPEG, ...) decoded under the caps above; a null image when it
    // is empty, damaged or too large.
    static QImage decodeImage(const QByteArray& encoded, int maxSide = kMaxImageSide,
                              qint64 maxPixels = kMaxImagePixels);

    QByteArray imageData;                 // "Img", encoded; empty without one
    std::optional<QRectF> frame;          // "Frame"
    std::optional<QSizeF> contentSize;    // "ContentSize": the overlay scrolls (package frame)
    std::optional<QSizeF> content;        // "Content": the same, for a rectangle given by the caller
    QList<PromoChild> children;           // "Child", in drawing order
};
