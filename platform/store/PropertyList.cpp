// SPDX-License-Identifier: GPL-3.0-or-later
#include "PropertyList.h"

#include "PlistStructure.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

// Each function here that fails names its reason through setError, so callers passing a null error
// pointer still get the invalid or empty result, just without the text.
Q_LOGGING_CATEGORY(lcStore, "tavrin.store")

namespace {

// Seconds between 1970-01-01 and 2001-01-01, the epoch of property-list dates.
constexpr qint64 kPlistEpochOffset = 978307200;

// Lets PlistPtr own a libplist tree, so every early return in parse, toXml and toBinary frees the
// whole tree, children included, through plist_free.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Deeper nesting than any of our tables could have is taken as damage; it would otherwise
// exhaust the stack on the way down.
constexpr int kMaxDepth = 256;
// Larger than any list we read by far (our largest table is under 30 kB).
constexpr qsizetype kMaxBytes = qsizetype(64) << 20;

// Recursively converts a libplist tree to Qt values, one level of depth per container. Past
// kMaxDepth it sets *tooDeep and returns an invalid QVariant but keeps walking the siblings, so
// the caller must test the flag and discard the whole result.
QVariant toVariant(plist_t node, int depth, bool* tooDeep)
{
    if (depth > kMaxDepth) {
        *tooDeep = true;
        return {};
    }
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            // At the end of the dictionary value comes back null; key is freed on that path too,
            // since the library may still have allocated it.
            plist_dict_next_item(node, it, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            // QVariantMap keeps one value per key, so if two entries share a key, the later one
            // replaces the earlier.
            map.insert(QString::fromUtf8(key), toVariant(value, depth + 1, tooDeep));
            std::free(key);
        }
        std::free(it);
        return map;
    }
    case PLIST_ARRAY: {
        // Walked with an iterator: lists read from binary files have no index, and reading
        // item i walks the i items before it (quadratic on a long array).
        QVariantList list;
        // Reserving the reported size avoids regrowing the list while appending one item per
        // iteration.
        list.reserve(plist_array_get_size(node));
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, it, &item);
            if (!item)
                break;
            list.append(toVariant(item, depth + 1, tooDeep));
        }
        std::free(it);
        return list;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        // Uses the stored length rather than stopping at a zero byte, and maps a null pointer to
        // an empty string.
        return QString::fromUtf8(text ? text : "", qsizetype(length));
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return bool(b);
    }
    case PLIST_UINT: {
        // This libplist keeps every integer as 64 unsigned bits; negative numbers arrive in
        // their two's-complement form, so read the bits back as signed.
        uint64_t raw = 0;
        plist_get_uint_val(node, &raw);
        // Example: a stored -1 arrives as 0xFFFFFFFFFFFFFFFF, the cast gives -1, and it fits in
        // int, so an int is returned; 5000000000 does not fit and becomes qlonglong.
        const auto v = static_cast<qint64>(raw);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
        return qlonglong(v);
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return d;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return QByteArray(bytes, qsizetype(length));
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Dates count seconds from 2001, so 0 seconds maps to 978307200000 ms after 1970;
        // microseconds are truncated to whole milliseconds.
        const qint64 ms = (kPlistEpochOffset + sec) * 1000 + usec / 1000;
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    }
    case PLIST_UID: {
        uint64_t uid = 0;
        plist_get_uid_val(node, &uid);
        // A UID has no Qt counterpart, so it becomes a one-entry map. Writing that map back
        // produces a dictionary, not a UID.
        return QVariantMap{{QStringLiteral("CF$UID"), qlonglong(uid)}};
    }
    case PLIST_NONE:
        break;
    }
    return {};
}

// Builds a libplist tree from Qt values, recursing per container. Returns a tree the caller owns,
// or null with *error set by the innermost value that has no mapping.
plist_t fromVariant(const QVariant& value, QString* error)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            plist_t item = fromVariant(it.value(), error);
            if (!item) {
                // Items already inserted belong to dict, so freeing it frees them too; the failed
                // item is null and needs no freeing.
                plist_free(dict);
                return nullptr;
            }
            plist_dict_set_item(dict, it.key().toUtf8().constData(), item);
        }
        return dict;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        const QVariantList list = value.toList();
        for (const QVariant& v : list) {
            plist_t item = fromVariant(v, error);
            if (!item) {
                plist_free(array);
                return nullptr;
            }
            plist_array_append_item(array, item);
        }
        return array;
    }
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        // Signed values are stored as their 64-bit two's-complement bits, which toVariant reads
        // back as signed: -1 is written as 0xFFFFFFFFFFFFFFFF.
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return plist_new_uint(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        // Milliseconds relative to the 2001 property-list epoch; earlier moments give a negative
        // value.
        const qint64 ms = value.toDateTime().toMSecsSinceEpoch() - kPlistEpochOffset * 1000;
        // Rounds toward minus infinity so the microsecond part stays non-negative. Example: ms =
        // -1500 gives sec = -((1500+999)/1000) = -2 and microseconds (-1500+2000)*1000 = 500000.
        const qint64 sec = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        return plist_new_date(int32_t(sec), int32_t((ms - sec * 1000) * 1000));
    }
    default:
        break;
    }
    if (error)
        *error = QStringLiteral("a value of type %1 has no property-list form")
                     .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "invalid"));
    return nullptr;
}

// Describes the actual root kind in the mismatch message; everything but a dictionary or an array
// counts as a single value.
QString rootName(plist_type type)
{
    switch (type) {
    case PLIST_DICT: return QStringLiteral("a dictionary");
    case PLIST_ARRAY: return QStringLiteral("an array");
    default: return QStringLiteral("a single value");
    }
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

// Rejects the input cheaply (emptiness, size), then checks its structure without recursion, and
// only then lets libplist parse it and converts the tree, so libplist and toVariant only ever see
// bytes that passed the checks.
QVariant PropertyList::parse(const QByteArray& bytes, Root root, QString* error)
{
    if (bytes.isEmpty()) {
        setError(error, QStringLiteral("the data is empty"));
        return {};
    }
    if (bytes.size() > kMaxBytes) {
        setError(error, QStringLiteral("the data is too large (more than %1 MB)").arg(kMaxBytes >> 20));
        return {};
    }
    // libplist recurses into nested containers and copies shared objects: the structure is
    // measured first, without recursion, so no file can exhaust the stack or memory in it.
    const bool binary = plist_is_binary(bytes.constData(), uint32_t(bytes.size())) != 0;
    PlistLimits limits;
    // The structure check and toVariant use the same depth limit; the other limits keep the
    // PlistLimits defaults.
    limits.maxDepth = kMaxDepth;
    QString why;
    QByteArray readable;  // the bytes with keys cut at a zero character, when there are such
    // readable is filled only by the binary check, and only when some key holds a zero character;
    // otherwise it stays empty and the original bytes are parsed.
    if (!(binary ? checkBinaryPlist(bytes, limits, &why, &readable) : checkXmlPlist(bytes, limits, &why))) {
        setError(error, why);
        return {};
    }
    const QByteArray& input = readable.isEmpty() ? bytes : readable;
    plist_t raw = nullptr;
    // The size fits in uint32_t because kMaxBytes (64 MB) was enforced above.
    plist_from_memory(input.constData(), uint32_t(input.size()), &raw);
    PlistPtr node(raw);
    if (!node) {
        setError(error, binary ? QStringLiteral("damaged or truncated binary property list")
                               : QStringLiteral("not a property list (malformed or truncated XML)"));
        return {};
    }
    const plist_type type = plist_get_node_type(raw);
    // Root::Any accepts every root type; Dictionary and Array demand that exact kind.
    if ((root == Root::Dictionary && type != PLIST_DICT) || (root == Root::Array && type != PLIST_ARRAY)) {
        setError(error, QStringLiteral("the root is %1, expected %2")
                            .arg(rootName(type), root == Root::Dictionary ? QStringLiteral("a dictionary")
                                                                          : QStringLiteral("an array")));
        return {};
    }
    bool tooDeep = false;
    // A second depth guard with the same limit as the structure check; a tree deeper than
    // kMaxDepth still yields nothing.
    QVariant value = toVariant(raw, 0, &tooDeep);
    if (tooDeep) {
        setError(error, QStringLiteral("nested more than %1 levels deep").arg(kMaxDepth));
        return {};
    }
    return value;
}

QVariant PropertyList::read(const QString& path, Root root, QString* error)
{
    QFile file(path);
    // Checked before opening so that a missing file gets its own message, distinct from a file
    // that exists but cannot be opened.
    if (!file.exists()) {
        setError(error, QStringLiteral("no file at %1").arg(path));
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
        return {};
    }
    const QByteArray bytes = file.readAll();
    QString reason;
    QVariant value = parse(bytes, root, &reason);
    // The reason from parse is prefixed with the path, giving messages like "<path>: the data is
    // empty".
    if (!value.isValid())
        setError(error, QStringLiteral("%1: %2").arg(path, reason));
    return value;
}

QVariant PropertyList::readLogged(const QString& path, Root root)
{
    QString error;
    QVariant value = read(path, root, &error);
    if (!value.isValid())
        logReadFailure(error);
    return value;
}

QByteArray PropertyList::toXml(const QVariant& value, QString* error)
{
    PlistPtr node(fromVariant(value, error));
    // fromVariant has already set *error, so nothing is added here.
    if (!node)
        return {};
    char* text = nullptr;
    uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(node.get()), &text, &length);
    // The library's buffer is copied into the QByteArray and then released with its own matching
    // free function.
    QByteArray out(text, qsizetype(length));
    plist_to_xml_free(text);
    // Empty output counts as failure; write() relies on this by testing only for emptiness.
    if (out.isEmpty())
        setError(error, QStringLiteral("the XML writer produced nothing"));
    return out;
}

QByteArray PropertyList::toBinary(const QVariant& value, QString* error)
{
    PlistPtr node(fromVariant(value, error));
    if (!node)
        return {};
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(static_cast<plist_t>(node.get()), &bytes, &length);
    QByteArray out(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    if (out.isEmpty())
        setError(error, QStringLiteral("the binary writer produced nothing"));
    return out;
}

bool PropertyList::write(const QString& path, const QVariant& value, QString* error)
{
    const QByteArray xml = toXml(value, error);
    // toXml has already filled *error for every case that returns empty.
    if (xml.isEmpty())
        return false;
    const QFileInfo info(path);
    // mkpath also returns true when the folder already exists, so only a real failure to create it
    // stops the write.
    if (!QDir().mkpath(info.absolutePath())) {
        setError(error, QStringLiteral("cannot create the folder %1").arg(info.absolutePath()));
        return false;
    }
    // QSaveFile writes a temporary file beside the target, syncs it and renames it over the
    // target only in commit(), so a crash at any point leaves the old file or the new one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    // A short write or a failed commit both discard the temporary file, so the target keeps its
    // old contents.
    if (file.write(xml) != xml.size() || !file.commit()) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

void PropertyList::logReadFailure(const QString& reason)
{
    qCWarning(lcStore).noquote() << QStringLiteral("Failed to read artical data stuct. Error: %1").arg(reason);
}
