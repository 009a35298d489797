// SPDX-License-Identifier: GPL-3.0-or-later
// The note editor's string widgets as a list model (role "widget"), lowest string first, for
// the page's Repeater.
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class QELStringSettingLabel;

class SettingStringsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the note editor's string row")

public:
    enum class Role { Widget = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<QELStringSettingLabel*>& widgets() const { return m_widgets; }
    // Replaces the widgets (the model does not own them).
    void setWidgets(const QList<QELStringSettingLabel*>& widgets);

private:
    QList<QELStringSettingLabel*> m_widgets;
};
