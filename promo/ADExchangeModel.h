// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange list's rows (QELADExchangerTabelView.qml): title, two-line detail and a
// double-density icon per advertisement, reloaded on "kEventADUpdated". A tapped row posts
// its "ename" with its "edata"; only "evJumpTo", and only with web, mail or store addresses,
// is ever posted, since the list may come from the network.
#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class NotificationCenter;
class QELADExangeDataSource;

class ADExchangeModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

public:
    enum class Role { Title = Qt::UserRole + 1, Desc, Icon, IconWidth, IconHeight };

    explicit ADExchangeModel(QObject* parent = nullptr);

    // The data source whose rows are shown (by default the shared one), and the centre
    // "kEventADUpdated" is observed on and row taps are posted to (by default its own).
    void setSource(QELADExangeDataSource* source, NotificationCenter* center);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row tap.
    Q_INVOKABLE void didSelectRow(int row);
    Q_INVOKABLE void reload();

    // The "url" of a jump from downloaded content with only its web, mail and store
    // candidates kept ("|"-separated); empty when none is left.
    static QString safeJumpUrl(const QString& value);

private:
    struct Row {
        QString title;
        QString desc;
        QImage icon;
        QString ename;
        QVariantMap edata;
    };
    void load();

    QPointer<QELADExangeDataSource> m_source;
    QPointer<NotificationCenter> m_center;
    QList<Row> m_rows;
};
