// SPDX-License-Identifier: GPL-3.0-or-later
// The string-count chooser: asks how many strings the new tuning has ("4 Strings" ... "8
// Strings" from the string-count table) and opens the note editor with that many.
// StringCountPage.qml lays it out.
#pragma once

#include "TuningScreenController.h"

#include <QAbstractListModel>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "QELTuningModeAddViewController2.h"

// The chooser's rows: a title ("6 Strings") and its subtitle.
class StringCountModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("filled by the chooser")

public:
    enum class Role { Title = Qt::UserRole + 1, Detail };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    static QHash<int, QByteArray> roleNamesMap();

    void setRows(const QStringList& titles, const QStringList& details);
    QString titleAt(int row) const { return m_titles.value(row); }

private:
    QStringList m_titles;
    QStringList m_details;
};

class QELTuningModeStringViewController : public TuningScreenController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("pushed by the custom list")

    Q_PROPERTY(StringCountModel* model READ model CONSTANT FINAL)
    Q_PROPERTY(QString headerTitle READ headerTitle CONSTANT FINAL)

public:
    static QUrl pageUrl();

    explicit QELTuningModeStringViewController(const TuningScreenServices& services,
                                               QObject* parent = nullptr);

    StringCountModel* model() { return &m_model; }
    QString headerTitle() const { return QStringLiteral("Numbers Of Strings On Instrument"); }

    static int numberOfSectionsInTableView() { return 1; }
    int numberOfRowsInSection() const { return m_model.rowCount(); }
    // The leading whole number of a row title ("6 Strings" -> 6); 0 when there is none.
    static int leadingCount(const QString& title);

    // A tapped row: records it and opens the note editor for that many strings. Null when the
    // row offers a count the editor cannot lay out (outside 4..8).
    Q_INVOKABLE QELTuningModeAddViewController2* didSelectRowAtIndexPath(int row);

    void reloadData();
    // The back button: back to the screen below, dropping whatever was not saved.
    Q_INVOKABLE void goBack();

    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    StringCountModel m_model;
};
