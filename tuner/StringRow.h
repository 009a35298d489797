// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner's row of string widgets as a list model: one QELStringLabel per string of the
// current tuning, placed by the shared geometry, lit by readings and played by taps.
#pragma once

#include "QELSSPack.h"
#include "Tuning.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class QELStringLabel;

class StringRow : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the tuner controller's string row")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum class Role { Widget = Qt::UserRole + 1 };

    explicit StringRow(QObject* parent = nullptr);
    ~StringRow() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_widgets.size()); }
    const QList<QELStringLabel*>& widgets() const { return m_widgets; }

    // Replaces the widgets by those of a tuning (none for nothing).
    void show(const std::optional<Tuning>& tuning);
    // The widget of that tag (octave * 100 + note number), if any.
    QELStringLabel* viewWithTag(int tag) const;
    // Lights the string of a reading: the same note in its octave, else one below, one
    // above, two below.
    void flash(const TuningResult& result);
    // Plays the string(s) with that index.
    void play(int stringIndex);

signals:
    void countChanged();

private:
    void clear();

    QList<QELStringLabel*> m_widgets;
};
