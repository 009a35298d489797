// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELTuningModeStringViewController.h"

#include "QELTuningModeAddViewController2.h"
#include "TuningNavigationController.h"

#include <QRegularExpression>

int StringCountModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant StringCountModel::data(const QModelIndex& index, int role) const
{
    // checkIndex bounds the row by rowCount, which counts titles. Details may be shorter, so they
    // are read with value() and a missing one gives an empty string; Qt::DisplayRole also yields
    // the title.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (Role(role)) {
    case Role::Title:
        return m_titles.at(index.row());
    case Role::Detail:
        return m_details.value(index.row());
    }
    if (role == Qt::DisplayRole)
        return m_titles.at(index.row());
    return {};
}

QHash<int, QByteArray> StringCountModel::roleNames() const { return roleNamesMap(); }

QHash<int, QByteArray> StringCountModel::roleNamesMap()
{
    return {{int(Role::Title), "title"}, {int(Role::Detail), "detail"}};
}

void StringCountModel::setRows(const QStringList& titles, const QStringList& details)
{
    // A full reset each time, so views rebuild every row.
    beginResetModel();
    m_titles = titles;
    m_details = details;
    endResetModel();
}

QUrl QELTuningModeStringViewController::pageUrl()
{
    return QUrl(QStringLiteral("qrc:/Tavrin/Tunings/custom/qml/StringCountPage.qml"));
}

QELTuningModeStringViewController::QELTuningModeStringViewController(const TuningScreenServices& services,
                                                                     QObject* parent)
    : TuningScreenController(services, parent), m_model(this)
{
    setTitle(QStringLiteral("Set Strings"));
}

int QELTuningModeStringViewController::leadingCount(const QString& title)
{
    // Optional leading whitespace, then an optional sign and digits: "6 Strings" gives 6, " -2"
    // gives -2, "Six" gives 0, and a number too big for int makes toInt() return 0.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = leading.match(title);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

void QELTuningModeStringViewController::reloadData()
{
    QStringList titles, details;
    // Without a store the model becomes empty.
    if (TuningStore* store = services().store) {
        for (const QVariant& v : store->strings())
            titles.append(v.toString());
        for (const QVariant& v : store->stringsDetail())
            details.append(v.toString());
    }
    m_model.setRows(titles, details);
}

QELTuningModeAddViewController2* QELTuningModeStringViewController::didSelectRowAtIndexPath(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return nullptr;
    const QString title = m_model.titleAt(row);
    // Recorded before the count is checked, so a refused row is still recorded.
    recordEvent(QStringLiteral("TuningStringPage_String"), title, {{QStringLiteral("string"), title}});
    auto* editor = new QELTuningModeAddViewController2(services(), this);
    // A refused count deletes the editor at once, so nothing is pushed and null is returned.
    if (!editor->setStringCount(leadingCount(title))) {
        delete editor;
        return nullptr;
    }
    editor->setBackTitle(QStringLiteral("Back"));
    // The editor is returned even when there is no navigation controller to push it.
    if (TuningNavigationController* navigation = navigationController())
        navigation->pushController(editor, QELTuningModeAddViewController2::pageUrl());
    return editor;
}

void QELTuningModeStringViewController::viewWillAppear()
{
    beginPageVisit(QStringLiteral("TuningStringPage"));
    recordEvent(QStringLiteral("TuningStringPage_Enter"));
    // Reloaded on every appearance, so the rows follow the store.
    reloadData();
}

void QELTuningModeStringViewController::viewWillDisappear()
{
    endPageVisit(QStringLiteral("TuningStringPage"));
}

void QELTuningModeStringViewController::goBack()
{
    if (TuningNavigationController* navigation = navigationController())
        navigation->popController();
}
