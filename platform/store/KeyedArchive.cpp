// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyedArchive.h"

#include "PropertyList.h"

#include <algorithm>
#include <vector>

namespace KeyedArchive {
namespace {

// The single map key under which the property-list reader gives a reference's index.
const QString kUidKey = QStringLiteral("CF$UID");
const QString kClassKey = QStringLiteral("$class");

// Recursion is bounded by the depth limit; this keeps a caller's generous limit from
// reaching the stack's end.
constexpr int kDepthCeiling = 1000;

// The property-list reader gives an archive reference (UID) as {"CF$UID": n}, which is also
// exactly how the XML form writes one.
bool asReference(const QVariant& value, qint64* index)
{
    // Only a map with exactly one entry, an integer under CF$UID, counts as a reference.
    // {"CF$UID": 3} names object 3, but a map with any extra key is an ordinary value.
    if (value.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = value.toMap();
    if (map.size() != 1)
        return false;
    const auto it = map.constFind(kUidKey);
    if (it == map.cend())
        return false;
    const int type = it->typeId();
    if (type != QMetaType::Int && type != QMetaType::LongLong)
        return false;
    *index = it->toLongLong();
    return true;
}

// Decodes recursively from one reference. m_onPath marks the objects on the current chain of
// calls, which is how cycles are caught. m_nodes counts every decode, so an object shared by two
// containers counts twice.
class Decoder {
public:
    Decoder(const QVariantList& objects, const Limits& limits)
        : m_objects(objects)
        , m_limits(limits)
        , m_onPath(size_t(objects.size()), false)
    {
    }

    // Holds only the first failure, because fail never overwrites it; every caller further up just
    // passes the invalid value on.
    QString error;

    // The object a reference names, decoded; invalid (with error set) on any damage.
    QVariant object(const QVariant& reference, int depth)
    {
        qint64 index = -1;
        if (!asReference(reference, &index))
            return fail(QStringLiteral("damaged keyed archive (a value where a reference belongs)"));
        return object(index, depth);
    }

    QVariant object(qint64 index, int depth)
    {
        // The order of checks matters: bounds come first, then slot 0, then the node count. The
        // count rises before the kind is known, so scalars count toward maxNodes as well.
        if (index < 0 || index >= m_objects.size())
            return fail(QStringLiteral("damaged keyed archive (reference %1 out of range)").arg(index));
        if (index == 0)
            return fail(QStringLiteral("damaged keyed archive (a reference to nothing inside a collection)"));
        if (++m_nodes > m_limits.maxNodes)
            return fail(QStringLiteral("the archive holds more than %1 values").arg(m_limits.maxNodes));
        const QVariant& raw = m_objects.at(index);
        // Scalars are returned before the cycle and depth checks because they cannot contain
        // anything. Either integer width is widened to qint64, so the result has one integer type.
        switch (raw.typeId()) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::Double:
        case QMetaType::Bool:
            return raw;
        case QMetaType::Int:
        case QMetaType::LongLong:
            return QVariant(qint64(raw.toLongLong()));
        case QMetaType::QVariantMap:
            break;
        default:
            return fail(QStringLiteral("damaged keyed archive (object %1 is of a kind never archived)").arg(index));
        }
        // The flag is set only while this object's contents are being decoded and cleared
        // afterwards. Object 5 reached twice from different containers is therefore accepted, but
        // object 5 reached from inside object 5 is refused.
        if (m_onPath[size_t(index)])
            return fail(QStringLiteral("damaged keyed archive (object %1 contains itself)").arg(index));
        // Only containers are depth-checked. The root sits at depth 0 and each child at depth + 1,
        // so with maxDepth 32 a container at depth 33 fails while a string there is accepted. The
        // bound actually applied never exceeds kDepthCeiling.
        if (depth > std::min(m_limits.maxDepth, kDepthCeiling))
            return fail(QStringLiteral("the archive nests more than %1 levels deep").arg(m_limits.maxDepth));
        m_onPath[size_t(index)] = true;
        QVariant value = instance(raw.toMap(), index, depth);
        m_onPath[size_t(index)] = false;
        return value;
    }

private:
    // Returns an invalid value, so callers can write "return fail(...)" and still keep the
    // earliest message.
    QVariant fail(const QString& why)
    {
        if (error.isEmpty())
            error = why;
        return {};
    }

    QString className(const QVariantMap& instance, qint64 index)
    {
        qint64 classIndex = -1;
        // A class reference must point inside $objects and may not be slot 0.
        if (!asReference(instance.value(kClassKey), &classIndex) || classIndex <= 0
            || classIndex >= m_objects.size()) {
            fail(QStringLiteral("damaged keyed archive (object %1 has no class)").arg(index));
            return {};
        }
        const QVariant cls = m_objects.at(classIndex);
        // toMap on a value that is not a map gives an empty map, so `name` is then invalid and the
        // type test below catches it.
        const QVariant name = cls.toMap().value(QStringLiteral("$classname"));
        if (cls.typeId() != QMetaType::QVariantMap || name.typeId() != QMetaType::QString) {
            fail(QStringLiteral("damaged keyed archive (object %1 has no class name)").arg(index));
            return {};
        }
        return name.toString();
    }

    // A list of references, as dictionaries and arrays hold them.
    bool references(const QVariantMap& instance, const QString& key, qint64 index, QVariantList* out)
    {
        // The list holds raw references, not decoded values; each one is checked later when
        // object() receives it.
        const QVariant list = instance.value(key);
        if (list.typeId() != QMetaType::QVariantList) {
            fail(QStringLiteral("damaged keyed archive (object %1 has no %2)").arg(index).arg(key));
            return false;
        }
        *out = list.toList();
        return true;
    }

    QVariant instance(const QVariantMap& instance, qint64 index, int depth)
    {
        const QString name = className(instance, index);
        // An empty name means className already recorded the failure.
        if (name.isEmpty())
            return {};
        if (name == u"NSDictionary" || name == u"NSMutableDictionary") {
            QVariantList keys, values;
            if (!references(instance, QStringLiteral("NS.keys"), index, &keys)
                || !references(instance, QStringLiteral("NS.objects"), index, &values))
                return {};
            // Keys and values are parallel lists, with key i paired with value i, so their lengths
            // must match.
            if (keys.size() != values.size())
                return fail(QStringLiteral("damaged keyed archive (dictionary %1 has %2 keys and %3 values)")
                                .arg(index).arg(keys.size()).arg(values.size()));
            QVariantMap map;
            for (qsizetype i = 0; i < keys.size(); ++i) {
                const QVariant key = object(keys.at(i), depth + 1);
                if (!key.isValid())
                    return {};
                if (key.typeId() != QMetaType::QString)
                    return fail(QStringLiteral("damaged keyed archive (dictionary %1 has a key that is not text)").arg(index));
                const QVariant value = object(values.at(i), depth + 1);
                if (!value.isValid())
                    return {};
                // QVariantMap::insert replaces an earlier value, so with duplicate keys the last
                // one wins.
                map.insert(key.toString(), value);
            }
            return map;
        }
        if (name == u"NSArray" || name == u"NSMutableArray") {
            QVariantList items;
            if (!references(instance, QStringLiteral("NS.objects"), index, &items))
                return {};
            QVariantList list;
            list.reserve(items.size());
            for (const QVariant& item : std::as_const(items)) {
                QVariant value = object(item, depth + 1);
                if (!value.isValid())
                    return {};
                list.append(value);
            }
            return list;
        }
        if (name == u"NSString" || name == u"NSMutableString") {
            // This form keeps its text inline, not behind a reference.
            const QVariant text = instance.value(QStringLiteral("NS.string"));
            if (text.typeId() != QMetaType::QString)
                return fail(QStringLiteral("damaged keyed archive (string %1 has no text)").arg(index));
            return text;
        }
        if (name == u"NSData" || name == u"NSMutableData") {
            const QVariant data = instance.value(QStringLiteral("NS.data"));
            if (data.typeId() != QMetaType::QByteArray)
                return fail(QStringLiteral("damaged keyed archive (data %1 has no bytes)").arg(index));
            return data;
        }
        // The class name comes from the input, so it is cut to 80 characters to bound the message.
        return fail(QStringLiteral("the archive holds an object of class %1, which is not read").arg(name.left(80)));
    }

    // These are references, not copies: the decoder must not outlive the list and the limits it
    // was built with.
    const QVariantList& m_objects;
    const Limits& m_limits;
    std::vector<bool> m_onPath;
    qint64 m_nodes = 0;
};

QVariant refuse(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return {};
}

} // namespace

QVariant decode(const QByteArray& bytes, const QString& key, QString* error, const Limits& limits)
{
    // The size is checked before parsing, so an input that is too large is never read.
    if (bytes.size() > limits.maxInputBytes)
        return refuse(error, QStringLiteral("the archive is too large (%1 bytes, at most %2)")
                                 .arg(bytes.size()).arg(limits.maxInputBytes));
    QString why;
    const QVariant root = PropertyList::parse(bytes, PropertyList::Root::Dictionary, &why);
    if (!root.isValid())
        return refuse(error, QStringLiteral("not a keyed archive (%1)").arg(why));
    const QVariantMap archive = root.toMap();
    const QVariant archiver = archive.value(QStringLiteral("$archiver"));
    const QVariant top = archive.value(QStringLiteral("$top"));
    const QVariant objects = archive.value(QStringLiteral("$objects"));
    if (archiver.typeId() != QMetaType::QString || archiver.toString() != u"NSKeyedArchiver"
        || top.typeId() != QMetaType::QVariantMap || objects.typeId() != QMetaType::QVariantList)
        return refuse(error, QStringLiteral("not a keyed archive (no archiver, top or objects)"));

    // A key absent from $top and a key pointing at slot 0 give the same message.
    const QVariant reference = top.toMap().value(key);
    qint64 index = -1;
    if (!reference.isValid())
        return refuse(error, QStringLiteral("the archive holds no object under \"%1\"").arg(key));
    if (!asReference(reference, &index))
        return refuse(error, QStringLiteral("damaged keyed archive (the root is not a reference)"));
    if (index == 0)
        return refuse(error, QStringLiteral("the archive holds no object under \"%1\"").arg(key));

    // Copied into a local so that the decoder's reference to it stays valid for the whole decode.
    const QVariantList list = objects.toList();
    Decoder decoder(list, limits);
    // The root starts at depth 0; any failure leaves the first cause in decoder.error.
    QVariant value = decoder.object(index, 0);
    if (!value.isValid())
        return refuse(error, decoder.error);
    return value;
}

} // namespace KeyedArchive
