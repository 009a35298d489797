// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoredValue.h"

#include <cmath>

namespace StoredValue {

std::optional<int> wholeNumber(const QVariant& value, int min, int max, Text textMode)
{
    // Every case is read into 64 bits, so the one range check at the end serves all integer
    // widths.
    qint64 n = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        n = value.toLongLong();
        break;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        // Unsigned values are checked against max before the cast, because values beyond the
        // qint64 range would turn negative. A negative max lets only 0 through here, and the final
        // check then rejects it.
        const qulonglong u = value.toULongLong();
        if (u > static_cast<qulonglong>(max < 0 ? 0 : max))
            return std::nullopt;
        n = static_cast<qint64>(u);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // NaN, infinities and fractions are rejected, and the range is checked before the cast so
        // the conversion cannot overflow. For example, 3.0 gives 3 and 3.5 gives nothing.
        if (!std::isfinite(d) || d != std::floor(d) || d < min || d > max)
            return std::nullopt;
        n = static_cast<qint64>(d);
        break;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        if (textMode == Text::NotNumber)
            return std::nullopt;
        const QString text = value.toString();
        // The length limit bounds the parsing work on very long texts.
        if (text.size() > 24)  // no whole number in range is that long
            return std::nullopt;
        bool ok = false;
        // For example, " 3 " gives 3, while "3a" or a number too large for 64 bits fails to parse.
        n = text.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    // This check covers every branch. After it the value fits in an int, since min and max are
    // ints.
    if (n < min || n > max)
        return std::nullopt;
    return static_cast<int>(n);
}

QString boundedText(const QVariant& value, int maxLength)
{
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return {};
    if (value.typeId() == QMetaType::QString) {
        // The QString is read in place through constData(), and cut only when it is longer than
        // maxLength.
        const QString& text = *static_cast<const QString*>(value.constData());
        return text.size() <= maxLength ? text : text.left(maxLength);
    }
    const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
    // A UTF-8 character takes at most four bytes, so cutting to maxLength * 4 bytes keeps enough
    // for maxLength characters. The decoded text is then cut to maxLength.
    return QString::fromUtf8(bytes.left(maxLength * 4)).left(maxLength);
}

} // namespace StoredValue
