// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELADExangeDataSource.h"

#include "AdList.h"
#include "NotificationCenter.h"
#include "PromoLog.h"
#include "PropertyList.h"

#include <QFile>

namespace {
// Not owned; null means the built-in source.
QELADExangeDataSource* g_current = nullptr;
}

QELADExangeDataSource::QELADExangeDataSource(const PromoContext* context, QObject* parent)
    : QObject(parent), m_context(context)
{
}

QELADExangeDataSource* QELADExangeDataSource::currentADExangeDataSource()
{
    // Built once and never deleted. Its null context means it follows the shared context at each
    // use.
    static QELADExangeDataSource* const builtIn = new QELADExangeDataSource(nullptr);
    return g_current ? g_current : builtIn;
}

void QELADExangeDataSource::setCurrent(QELADExangeDataSource* source)
{
    g_current = source;
}

void QELADExangeDataSource::checkNewAD()
{
    const PromoContext& ctx = context();
    // All three are needed; if any is missing, no request is made.
    if (ctx.adListUrl.isEmpty() || ctx.adListPath.isEmpty() || !ctx.downloads)
        return;
    ctx.downloads->fetch(
        ctx.adListUrl, ctx.adListPath, [](const QByteArray& bytes) { return AdList::parse(bytes).has_value(); },
        [this] { hasNotifUpdated(); }, [this] { hasNotifFailUpdated(); });
}

void QELADExangeDataSource::hasNotifUpdated()
{
    // Reloaded before posting, so observers that read data() on the event get the new list.
    reload();
    if (NotificationCenter* center = context().notifications)
        center->post(QStringLiteral("kEventADUpdated"));
    qCInfo(lcPromo) << "About Updated";
}

void QELADExangeDataSource::hasNotifFailUpdated()
{
    qCInfo(lcPromo) << "About Updating Failed";
}

QVariantMap QELADExangeDataSource::data()
{
    // The result is cached even when empty, so nothing is read again until reload().
    if (!m_data)
        reload();
    return *m_data;
}

QVariantList QELADExangeDataSource::items()
{
    return data().value(QStringLiteral("items")).toList();
}

void QELADExangeDataSource::reload()
{
    m_data = getData();
    // Emitted on every reload, whether or not the list changed.
    emit dataChanged();
}

QVariantMap QELADExangeDataSource::getData() const
{
    const PromoContext& ctx = context();
    if (!ctx.adListPath.isEmpty()) {
        // If the downloaded list is missing, unreadable or fails to parse, the shipped one is
        // used; if both fail, the result is an empty map with no items.
        if (std::optional<QVariantMap> list = getData(ctx.adListPath))
            return *list;
    }
    if (!ctx.shippedAdList.isEmpty()) {
        if (std::optional<QVariantMap> list = getData(ctx.shippedAdList))
            return *list;
    }
    return {};
}

std::optional<QVariantMap> QELADExangeDataSource::getData(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        PropertyList::logReadFailure(file.errorString());
        return std::nullopt;
    }
    // One byte past the cap, so an oversize file reaches parse too large and is refused, rather
    // than cut to a prefix that might still parse.
    const QByteArray bytes = file.read(AdList::kMaxFileBytes + 1);
    QString error;
    std::optional<QVariantMap> list = AdList::parse(bytes, &error);
    if (!list)
        PropertyList::logReadFailure(error);
    return list;
}
