// SPDX-License-Identifier: GPL-3.0-or-later
#include "TuningRowsModel.h"

// usable comes from the entry. The description is the tuning's notes when a tuning is present,
// otherwise "Not usable: " followed by the reason.
TuningRow TuningRow::fromEntry(const TuningEntry& entry, int section, int row, const QString& sectionTitle)
{
    TuningRow out;
    out.section = section;
    out.row = row;
    out.sectionTitle = sectionTitle;
    out.name = entry.label;
    out.usable = entry.isUsable();
    out.desc = entry.tuning ? entry.tuning->notesText() : QStringLiteral("Not usable: ") + entry.why;
    return out;
}

// For example, sections A with 2 records and B with 1 give paths (0,0), (0,1), (1,0) at flat
// indices 0, 1, 2.
QList<TuningRow> TuningRow::fromSections(const QList<TuningSection>& sections)
{
    QList<TuningRow> rows;
    for (int s = 0; s < sections.size(); ++s) {
        const TuningSection& section = sections.at(s);
        for (int r = 0; r < section.rows.size(); ++r)
            rows.append(fromEntry(section.rows.at(r), s, r, section.title));
    }
    return rows;
}

int TuningRowsModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TuningRowsModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid, out-of-range and child indices before m_rows is read.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TuningRow& r = m_rows.at(index.row());
    switch (Role(role)) {
    case Role::SectionKey:
        // For example, section 1 titled "Drop" gives "1|Drop".
        return QStringLiteral("%1|%2").arg(r.section).arg(r.sectionTitle);
    case Role::SectionTitle:
        return r.sectionTitle;
    case Role::Name:
        return r.name;
    case Role::Desc:
        return r.desc;
    case Role::Usable:
        return r.usable;
    case Role::Starred:
        return r.starred;
    case Role::Selected:
        // The selection is worked out from m_selected rather than stored in the row, so moving it
        // only needs dataChanged.
        return index.row() == m_selected;
    case Role::Section:
        return r.section;
    case Role::Row:
        return r.row;
    }
    // Roles outside the enum, such as DisplayRole, fall through the switch to here.
    if (role == Qt::DisplayRole)
        return r.name;
    return {};
}

QHash<int, QByteArray> TuningRowsModel::roleNames() const
{
    return roleNamesMap();
}

// Static, so these QML role names are available without an instance.
QHash<int, QByteArray> TuningRowsModel::roleNamesMap()
{
    return {
        {int(Role::SectionKey), "sectionKey"},
        {int(Role::SectionTitle), "sectionTitle"},
        {int(Role::Name), "name"},
        {int(Role::Desc), "desc"},
        {int(Role::Usable), "usable"},
        {int(Role::Starred), "starred"},
        {int(Role::Selected), "selected"},
        {int(Role::Section), "section"},
        {int(Role::Row), "row"},
    };
}

void TuningRowsModel::setRows(const QList<TuningRow>& rows)
{
    beginResetModel();
    m_rows = rows;
    // The selection is cleared inside the reset, so no separate dataChanged is needed.
    m_selected = -1;
    endResetModel();
}

int TuningRowsModel::indexOf(const TuningIndexPath& path) const
{
    // A linear scan; if rows repeat a path, the first flat index is returned.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].section == path.section && m_rows[i].row == path.row)
            return i;
    }
    return -1;
}

TuningIndexPath TuningRowsModel::pathAt(int index) const
{
    const TuningRow* r = rowAt(index);
    // An index with no row gives a default-constructed path.
    return r ? TuningIndexPath{r->section, r->row} : TuningIndexPath{};
}

const TuningRow* TuningRowsModel::rowAt(int index) const
{
    return index >= 0 && index < m_rows.size() ? &m_rows[index] : nullptr;
}

void TuningRowsModel::setSelectedIndex(int index)
{
    // Out-of-range values mean no selection.
    if (index < 0 || index >= m_rows.size())
        index = -1;
    if (index == m_selected)
        return;
    const int old = m_selected;
    m_selected = index;
    const QList<int> roles{int(Role::Selected)};
    // Only the old and the new row are refreshed, and only their Selected role. For example,
    // moving from 2 to 5 emits for rows 2 and 5.
    if (old >= 0)
        emit dataChanged(this->index(old), this->index(old), roles);
    if (index >= 0)
        emit dataChanged(this->index(index), this->index(index), roles);
}
