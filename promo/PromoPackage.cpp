// SPDX-License-Identifier: GPL-3.0-or-later
#include "PromoPackage.h"

#include "KeyedArchive.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// Built once and shared by every coordinate lookup.
const QString kX = QStringLiteral("x");
const QString kY = QStringLiteral("y");
const QString kW = QStringLiteral("w");
const QString kH = QStringLiteral("h");

// A coordinate: a number, or decimal text ("12", "-3", "12.75"), read as a 32-bit integer
// (fractions dropped toward zero, values beyond the 32-bit range pinned to its ends, which
// the range checks then refuse). A missing key reads as 0; any other kind of value, or text
// that is not a decimal number, is damage.
std::optional<qint32> coordinate(const QVariantMap& map, const QString& key)
{
    const auto it = map.constFind(key);
    // A missing coordinate is 0, so {"w": 10} reads as the rectangle 0, 0, 10, 0.
    if (it == map.cend())
        return 0;
    double value = 0.0;
    const QVariant& v = *it;
    switch (v.typeId()) {
    // A true value counts as 1, false as 0.
    case QMetaType::Bool:
        value = v.toBool() ? 1.0 : 0.0;
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        value = v.toDouble();
        break;
    case QMetaType::QString: {
        // Allows surrounding spaces, an optional sign and a decimal point, but no exponent, so
        // "1e3" is damage while " -12.5 " is accepted.
        static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
        const QString text = v.toString();
        // Longer text is refused before the pattern runs.
        if (text.size() > 64 || !decimal.match(text).hasMatch())
            return std::nullopt;
        bool ok = false;
        value = text.trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    // Only a double value can be NaN here; infinities pass on and are pinned below.
    if (std::isnan(value))
        return std::nullopt;
    // Toward zero: 12.75 gives 12 and -3.9 gives -3.
    value = std::trunc(value);
    // Pinned rather than wrapped, so 1e12 becomes 2147483647, which every range check then refuses
    // instead of turning into a small valid number.
    if (value >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (value <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// A rectangle dictionary {"x", "y", "w", "h"} inside the allowed ranges.
bool readRect(const QVariant& v, int maxPosition, int maxExtent, QRectF* out, QString* error,
              const QString& what)
{
    // Anything other than a dictionary fails, including a missing value (an invalid variant).
    if (v.typeId() != QMetaType::QVariantMap)
        return fail(error, what + QStringLiteral(" is not a dictionary"));
    const QVariantMap map = v.toMap();
    const auto x = coordinate(map, kX), y = coordinate(map, kY);
    const auto w = coordinate(map, kW), h = coordinate(map, kH);
    if (!x || !y || !w || !h)
        return fail(error, what + QStringLiteral(" has a value that is not a number"));
    // Widened to 64 bits because std::abs of the smallest 32-bit value overflows. Positions may be
    // negative down to -maxPosition; widths and heights must lie in 0..maxExtent, so x = -5000
    // with the package caps fails.
    if (std::abs(qint64(*x)) > maxPosition || std::abs(qint64(*y)) > maxPosition
        || *w < 0 || *h < 0 || *w > maxExtent || *h > maxExtent)
        return fail(error, what + QStringLiteral(" is outside the allowed range"));
    *out = QRectF(*x, *y, *w, *h);
    return true;
}

// Same as readSize's rectangle check, with both sides capped at kMaxContentExtent and no position.
bool readSize(const QVariant& v, QSizeF* out, QString* error, const QString& what)
{
    if (v.typeId() != QMetaType::QVariantMap)
        return fail(error, what + QStringLiteral(" is not a dictionary"));
    const QVariantMap map = v.toMap();
    const auto w = coordinate(map, kW), h = coordinate(map, kH);
    if (!w || !h)
        return fail(error, what + QStringLiteral(" has a value that is not a number"));
    if (*w < 0 || *h < 0 || *w > PromoPackage::kMaxContentExtent || *h > PromoPackage::kMaxContentExtent)
        return fail(error, what + QStringLiteral(" is outside the allowed range"));
    *out = QSizeF(*w, *h);
    return true;
}

} // namespace

std::optional<PromoPackage> PromoPackage::decode(const QByteArray& bytes, QString* error,
                                                 const QString& key, bool needFrame)
{
    // Refused before the archive decoder sees it.
    if (bytes.size() > kMaxFileBytes) {
        fail(error, QStringLiteral("the package is larger than %1 bytes").arg(kMaxFileBytes));
        return std::nullopt;
    }
    KeyedArchive::Limits limits;
    limits.maxInputBytes = kMaxFileBytes;
    // Caps the number of archive nodes, so a small file cannot expand into a huge object graph.
    limits.maxNodes = 20000;
    QString archiveError;
    const QVariant root = KeyedArchive::decode(bytes, key, &archiveError, limits);
    if (!root.isValid()) {
        fail(error, archiveError.isEmpty() ? QStringLiteral("not a keyed archive") : archiveError);
        return std::nullopt;
    }
    if (root.typeId() != QMetaType::QVariantMap) {
        fail(error, QStringLiteral("the root object is not a dictionary"));
        return std::nullopt;
    }
    const QVariantMap map = root.toMap();
    PromoPackage package;

    const QVariant img = map.value(QStringLiteral("Img"));
    // A missing "Img" leaves imageData empty; present but not data fails the package.
    if (img.isValid()) {
        if (img.typeId() != QMetaType::QByteArray) {
            fail(error, QStringLiteral("\"Img\" is not data"));
            return std::nullopt;
        }
        package.imageData = img.toByteArray();
    }
    if (map.contains(QStringLiteral("Frame"))) {
        QRectF frame;
        if (!readRect(map.value(QStringLiteral("Frame")), kMaxPosition, kMaxExtent, &frame, error,
                      QStringLiteral("\"Frame\"")))
            return std::nullopt;
        package.frame = frame;
    } else if (needFrame) {
        fail(error, QStringLiteral("the package has no \"Frame\""));
        return std::nullopt;
    }
    // Each name is paired with the member it fills, so both sizes go through one check; a missing
    // key leaves its member empty.
    for (const auto& [name, slot] : {std::pair{QStringLiteral("ContentSize"), &package.contentSize},
                                     std::pair{QStringLiteral("Content"), &package.content}}) {
        if (!map.contains(name))
            continue;
        QSizeF size;
        // The label is quoted, giving errors such as "\"Content\" is outside the allowed range".
        if (!readSize(map.value(name), &size, error, QLatin1Char('"') + name + QLatin1Char('"')))
            return std::nullopt;
        *slot = size;
    }
    const QVariant child = map.value(QStringLiteral("Child"));
    if (child.isValid()) {
        if (child.typeId() != QMetaType::QVariantList) {
            fail(error, QStringLiteral("\"Child\" is not an array"));
            return std::nullopt;
        }
        const QVariantList list = child.toList();
        if (list.size() > kMaxChildren) {
            fail(error, QStringLiteral("more than %1 tappable areas").arg(kMaxChildren));
            return std::nullopt;
        }
        for (const QVariant& entry : list) {
            // Unlike the advertisement list, a single bad entry fails the whole package.
            if (entry.typeId() != QMetaType::QVariantMap) {
                fail(error, QStringLiteral("a tappable area is not a dictionary"));
                return std::nullopt;
            }
            const QVariantMap c = entry.toMap();
            PromoChild area;
            // A child's frame lies in the content, which may be as long as the scrolling size.
            if (!readRect(c.value(QStringLiteral("Frame"), QVariantMap()), kMaxContentExtent,
                          kMaxContentExtent, &area.frame, error, QStringLiteral("a tappable area's \"Frame\"")))
                return std::nullopt;
            const QVariant ename = c.value(QStringLiteral("Ename"));
            // Any other kind leaves the action empty, which makes the area inert.
            if (ename.typeId() == QMetaType::QString)
                area.action = ename.toString();
            const QVariant data = c.value(QStringLiteral("Data"));
            // Otherwise data stays empty and the area is inert.
            if (data.typeId() == QMetaType::QVariantMap)
                area.data = data.toMap();
            package.children.append(area);
        }
    }
    return package;
}

bool PromoPackage::isPackage(const QByteArray& bytes)
{
    // Requires "Frame", with the default key. The picture is not decoded here, so a package with a
    // damaged "Img" still replaces the file.
    return decode(bytes, nullptr, kArchiveKey, true).has_value();
}

qint32 PromoPackage::dataHash(const QByteArray& bytes)
{
    // The FNV-1a 32-bit offset basis; empty bytes hash to it unchanged.
    quint32 hash = 2166136261u;
    for (const char c : bytes) {
        hash ^= quint8(c);
        // The FNV prime; the product wraps modulo 2^32 as unsigned arithmetic.
        hash *= 16777619u;
    }
    // The same 32 bits read as signed, so values of 2^31 and above come out negative.
    return qint32(hash);
}

QImage PromoPackage::decodeImage(const QByteArray& encoded, int maxSide, qint64 maxPixels)
{
    if (encoded.isEmpty())
        return {};
    QBuffer buffer;
    // The buffer reads the bytes from its own QByteArray.
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The decoder refuses anything that would need more memory than this (in megabytes),
    // whatever the header claims.
    reader.setAllocationLimit(int((maxPixels * 4) >> 20) + 1);
    // Reads only the header, so oversized pictures are refused before any pixels are decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide
        || qint64(size.width()) * size.height() > maxPixels)
        return {};
    QImage image = reader.read();
    // Checked again because the decoded image may not match the size its header claimed.
    if (image.isNull() || image.width() > maxSide || image.height() > maxSide)
        return {};
    return image;
}
