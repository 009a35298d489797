// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingStringsModel.h"

#include "QELStringSettingLabel.h"

int SettingStringsModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_widgets.size());
}

QVariant SettingStringsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == int(Role::Widget))
        return QVariant::fromValue(static_cast<QObject*>(m_widgets.at(index.row())));
    return {};
}

QHash<int, QByteArray> SettingStringsModel::roleNames() const
{
    return {{int(Role::Widget), "widget"}};
}

void SettingStringsModel::setWidgets(const QList<QELStringSettingLabel*>& widgets)
{
    // Each call is a full reset; the list of pointers is copied.
    beginResetModel();
    m_widgets = widgets;
    endResetModel();
}
