// SPDX-License-Identifier: GPL-3.0-or-later
#include "AdList.h"

#include "PropertyList.h"

#include <QVariantList>

namespace {

// Sets *error only when a pointer was given, then yields nothing, so each caller can end with one
// return statement.
std::optional<QVariantMap> failed(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

// One item with only the values of the right kind and size.
QVariantMap cleanItem(const QVariantMap& item)
{
    // Only these five keys survive. A value of the wrong kind or over its cap is left out instead
    // of failing the list, so a 1001-character "title" leaves its row without a title.
    QVariantMap out;
    for (const char* key : {"title", "desc", "ename"}) {
        const QVariant v = item.value(QLatin1String(key));
        if (v.typeId() == QMetaType::QString && v.toString().size() <= AdList::kMaxTextChars)
            out.insert(QLatin1String(key), v);
    }
    const QVariant icon = item.value(QStringLiteral("icon"));
    // The cap is on the encoded bytes; the picture is decoded later, under its own caps.
    if (icon.typeId() == QMetaType::QByteArray && icon.toByteArray().size() <= AdList::kMaxIconBytes)
        out.insert(QStringLiteral("icon"), icon);
    const QVariant edata = item.value(QStringLiteral("edata"));
    // The dictionary's own contents are not checked here.
    if (edata.typeId() == QMetaType::QVariantMap)
        out.insert(QStringLiteral("edata"), edata);
    return out;
}

} // namespace

std::optional<QVariantMap> AdList::parse(const QByteArray& bytes, QString* error)
{
    // Checked before parsing, so an oversize file costs no parse work.
    if (bytes.size() > kMaxFileBytes)
        return failed(error, QStringLiteral("the list is larger than %1 bytes").arg(kMaxFileBytes));
    QString parseError;
    const QVariant root = PropertyList::parse(bytes, PropertyList::Root::Dictionary, &parseError);
    if (!root.isValid())
        return failed(error, parseError.isEmpty() ? QStringLiteral("not a property list") : parseError);
    QVariantMap map = root.toMap();
    const auto it = map.constFind(QStringLiteral("items"));
    // A root without "items" passes unchanged and shows no rows.
    if (it == map.cend())
        return map;
    if (it->typeId() != QMetaType::QVariantList)
        return failed(error, QStringLiteral("\"items\" is not an array"));
    const QVariantList items = it->toList();
    // Counted before non-dictionaries are dropped, so 201 entries fail even when most would be
    // skipped.
    if (items.size() > kMaxItems)
        return failed(error, QStringLiteral("more than %1 items").arg(kMaxItems));
    QVariantList kept;
    for (const QVariant& item : items) {
        // Other kinds are skipped silently, so later rows move up one place.
        if (item.typeId() == QMetaType::QVariantMap)
            kept.append(cleanItem(item.toMap()));
    }
    // Only "items" is replaced; other root keys pass through unchecked.
    map.insert(QStringLiteral("items"), kept);
    return map;
}
