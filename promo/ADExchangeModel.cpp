// SPDX-License-Identifier: GPL-3.0-or-later
#include "ADExchangeModel.h"

#include "NotificationCenter.h"
#include "PromoLog.h"
#include "PromoPackage.h"
#include "QELADExangeDataSource.h"

#include <QUrl>

namespace {
// The only event name an advertisement may post; didSelectRow drops every other name.
const QString kJump = QStringLiteral("evJumpTo");
// Icons are small: a row's picture is 44 points (88 pixels) high.
constexpr int kMaxIconSide = 512;
}

// Binds to the current data source and its notification center, so the current source must exist
// when the model is constructed.
ADExchangeModel::ADExchangeModel(QObject* parent) : QAbstractListModel(parent)
{
    QELADExangeDataSource* source = QELADExangeDataSource::currentADExangeDataSource();
    setSource(source, source->notificationCenter());
}

// Unregisters from the previous center before switching, so an old center no longer calls reload
// on this model. The callback captures this, and the model reloads immediately.
void ADExchangeModel::setSource(QELADExangeDataSource* source, NotificationCenter* center)
{
    if (m_center)
        m_center->removeObserver(this, QStringLiteral("kEventADUpdated"));
    m_source = source;
    m_center = center;
    if (m_center) {
        m_center->addObserver(this, QStringLiteral("kEventADUpdated"), [this](const QVariantMap&) { reload(); });
    }
    reload();
}

void ADExchangeModel::reload()
{
    // Rows are replaced wholesale, so the views are told to reset rather than receiving per-row
    // changes.
    beginResetModel();
    load();
    endResetModel();
}

void ADExchangeModel::load()
{
    // Clearing first means a null source leaves an empty model. Entries with missing keys get
    // empty strings, an empty map and a decoded value from empty bytes.
    m_rows.clear();
    if (!m_source)
        return;
    for (const QVariant& entry : m_source->items()) {
        const QVariantMap item = entry.toMap();
        Row row;
        row.title = item.value(QStringLiteral("title")).toString();
        row.desc = item.value(QStringLiteral("desc")).toString();
        // Passes a side limit of 512 and a pixel limit of 512*512 = 262144 to the decoder.
        row.icon = PromoPackage::decodeImage(item.value(QStringLiteral("icon")).toByteArray(), kMaxIconSide,
                                             qint64(kMaxIconSide) * kMaxIconSide);
        row.ename = item.value(QStringLiteral("ename")).toString();
        row.edata = item.value(QStringLiteral("edata")).toMap();
        m_rows.append(row);
    }
}

int ADExchangeModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows, so child indexes report none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ADExchangeModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid indexes and indexes that have a parent, which keeps the following at()
    // within m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows.at(index.row());
    switch (Role(role)) {
    case Role::Title:
        return row.title;
    case Role::Desc:
        return row.desc;
    case Role::Icon:
        return row.icon;
    // A double-density picture: its size in points is half its size in pixels.
    case Role::IconWidth:
        // Example: an 88-pixel-wide picture reports 44 points; a null image reports 0.
        return row.icon.width() / 2.0;
    case Role::IconHeight:
        return row.icon.height() / 2.0;
    }
    return {};
}

QHash<int, QByteArray> ADExchangeModel::roleNames() const
{
    return {{int(Role::Title), "title"},
            {int(Role::Desc), "desc"},
            {int(Role::Icon), "icon"},
            {int(Role::IconWidth), "iconWidth"},
            {int(Role::IconHeight), "iconHeight"}};
}

QString ADExchangeModel::safeJumpUrl(const QString& value)
{
    static const QStringList kSchemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                         QStringLiteral("itms-apps"), QStringLiteral("itms"), QStringLiteral("market")};
    QStringList kept;
    // Keeps only the '|'-separated candidates that parse strictly and use a listed scheme,
    // compared in lower case; each kept candidate is trimmed. An empty or fully rejected input
    // gives an empty string.
    for (const QString& candidate : value.split(QLatin1Char('|'))) {
        const QUrl url(candidate.trimmed(), QUrl::StrictMode);
        if (url.isValid() && kSchemes.contains(url.scheme().toLower()))
            kept << candidate.trimmed();
    }
    return kept.join(QLatin1Char('|'));
}

void ADExchangeModel::didSelectRow(int row)
{
    // Clicks outside the rows, or while no center is set, do nothing.
    if (row < 0 || row >= m_rows.size() || !m_center)
        return;
    const Row& item = m_rows.at(row);
    if (item.ename.isEmpty())
        return;
    if (item.ename != kJump) {
        qCWarning(lcPromo).noquote() << "an advertisement asked to post" << item.ename.left(100) << "- ignored";
        return;
    }
    QVariantMap info = item.edata;
    const QString url = safeJumpUrl(info.value(QStringLiteral("url")).toString());
    if (url.isEmpty()) {
        qCWarning(lcPromo) << "an advertisement's link is not a web, mail or store address - ignored";
        return;
    }
    // The filtered link replaces the original, and every other entry of edata is posted unchanged.
    info.insert(QStringLiteral("url"), url);
    m_center->post(kJump, info);
}
