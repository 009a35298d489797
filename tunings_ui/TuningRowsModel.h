// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a sectioned tuning list, flattened for a QML ListView that draws section
// headers from the "sectionKey" role. Each row remembers its (section, row) in the store.
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "TuningCatalogue.h"
#include "TuningSelection.h"

struct TuningRow {
    int section = 0;
    int row = 0;
    QString sectionTitle;
    QString name;
    QString desc;
    bool usable = true;    // false: the row names nothing that can be tuned to
    bool starred = false;  // the favourites picker's star

    // A decoded entry's row: its display name, and the notes when it can be tuned to, or why
    // it cannot (drawn in place of the notes).
    static TuningRow fromEntry(const TuningEntry& entry, int section, int row, const QString& sectionTitle);
    // Every row of the sections, in order.
    static QList<TuningRow> fromSections(const QList<TuningSection>& sections);
};

class TuningRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("filled by its list controller")

public:
    enum class Role {
        // Unique per section ("<section>|<title>"), so two sections of the same title stay
        // apart; the header shows sectionTitle.
        SectionKey = Qt::UserRole + 1,
        SectionTitle,
        Name,
        Desc,
        Usable,
        Starred,
        Selected,
        Section,
        Row,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    static QHash<int, QByteArray> roleNamesMap();

    // Replaces every row; the selection is cleared.
    void setRows(const QList<TuningRow>& rows);
    const QList<TuningRow>& rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }

    // Flat position of (section, row), -1 when the list has no such row.
    int indexOf(const TuningIndexPath& path) const;
    TuningIndexPath pathAt(int index) const;
    const TuningRow* rowAt(int index) const;

    // The row drawn selected (-1: none).
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);

private:
    QList<TuningRow> m_rows;
    int m_selected = -1;
};
