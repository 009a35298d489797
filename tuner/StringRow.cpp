// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringRow.h"

#include "QELStringLabel.h"
#include "TunerGeometry.h"

StringRow::StringRow(QObject* parent) : QAbstractListModel(parent) {}

StringRow::~StringRow() = default;

int StringRow::rowCount(const QModelIndex& parent) const
{
    // Only the root index has rows; a valid parent is a widget and has no children.
    return parent.isValid() ? 0 : count();
}

QVariant StringRow::data(const QModelIndex& index, int role) const
{
    // checkIndex rejects rows out of range and indexes of another model, so the at() below stays
    // in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == int(Role::Widget))
        return QVariant::fromValue(m_widgets.at(index.row()));
    return {};
}

QHash<int, QByteArray> StringRow::roleNames() const
{
    return {{int(Role::Widget), QByteArrayLiteral("widget")}};
}

void StringRow::clear()
{
    // A widget whose sound is still playing keeps itself alive until the sound ends.
    for (QELStringLabel* label : std::as_const(m_widgets))
        label->removeFromSuperview();
    m_widgets.clear();
}

void StringRow::show(const std::optional<Tuning>& tuning)
{
    // The count is taken before the reset so that countChanged fires only when the number of
    // strings differs; replacing six strings with six fires none.
    const int before = count();
    beginResetModel();
    clear();
    if (tuning) {
        const int n = int(tuning->strings.size());
        for (int i = 0; i < n; ++i) {
            const TuningString& s = tuning->strings.at(i);
            auto* label = new QELStringLabel(QPointF(TunerGeometry::stringX(n, i), 0), QString(s.letter),
                                             s.picture + 1, s.sharp, s.octave, s.noteNumber(), this);
            label->setIString(i);
            label->setTag(s.tag());
            label->loadForIPad();
            m_widgets.append(label);
        }
    }
    endResetModel();
    if (count() != before)
        emit countChanged();
}

QELStringLabel* StringRow::viewWithTag(int tag) const
{
    // A linear search that returns the first widget with that tag; a later widget with the same
    // tag is never found.
    for (QELStringLabel* label : m_widgets) {
        if (label->tag() == tag)
            return label;
    }
    return nullptr;
}

void StringRow::flash(const TuningResult& result)
{
    // Tags use the widgets' scheme: octave 2, note 5 gives 205.
    const int tag = result.octave * 100 + result.note;
    // For tag 205 the tries are 205, 105, 305 and then 5; only the first widget found is lit.
    for (int offset : {0, -100, 100, -200}) {
        if (QELStringLabel* label = viewWithTag(tag + offset)) {
            label->feedLight();
            return;
        }
    }
}

void StringRow::play(int stringIndex)
{
    // Every widget with that index is tapped, not only the first one.
    for (QELStringLabel* label : std::as_const(m_widgets)) {
        if (label->iString() == stringIndex)
            label->tapped();
    }
}
