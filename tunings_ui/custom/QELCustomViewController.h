// SPDX-License-Identifier: GPL-3.0-or-later
// The Customize tab's root list: the user's own tunings. Done tunes to the chosen one; in
// editing mode rows are deleted (after a confirmation in the row), the detail button opens
// the note editor on a row and Add starts a new tuning with the string-count chooser.
// CustomListPage.qml lays it out.
#pragma once

#include "TuningListController.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "QELTuningModeAddViewController2.h"

class QELCustomViewController : public TuningListController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Customize tab")

    // The title-bar buttons: "Edit" and "Done", or "Save" and "Add" while editing.
    Q_PROPERTY(QString leftButtonTitle READ leftButtonTitle NOTIFY editingChanged FINAL)
    Q_PROPERTY(QString rightButtonTitle READ rightButtonTitle NOTIFY editingChanged FINAL)
    // The row (flat index) whose Delete button shows, waiting for confirmation; -1: none.
    Q_PROPERTY(int deleteConfirmIndex READ deleteConfirmIndex NOTIFY deleteConfirmIndexChanged FINAL)
    // The title of the store's one section ("Custom Tunings"), shown above the rows.
    Q_PROPERTY(QString sectionTitle READ sectionTitle NOTIFY sectionTitleChanged FINAL)
    // Why the last deletion failed; empty after a successful one.
    Q_PROPERTY(QString storeError READ storeError NOTIFY storeErrorChanged FINAL)

public:
    static QUrl pageUrl();

    explicit QELCustomViewController(const TuningScreenServices& services, QObject* parent = nullptr);

    QString leftButtonTitle() const;
    QString rightButtonTitle() const;
    int deleteConfirmIndex() const { return m_deleteConfirmIndex; }
    QString storeError() const { return m_storeError; }
    QString sectionTitle() const { return m_sectionTitle; }

    // Rows can be deleted and opened in the editor only while editing.
    bool canEditRowAtIndexPath(int section, int row);

    // Outside editing: Edit (enter editing). While editing: Add (push the chooser).
    Q_INVOKABLE void doAdd();
    // Outside editing: Done (as every list). While editing: Save (leave editing and show the
    // selected row again). Overrides the base's invokable, so QML reaches it through that.
    void doSelect() override;
    Q_INVOKABLE void leftButtonTapped();
    Q_INVOKABLE void rightButtonTapped();

    // The row's delete control: shows its Delete button (the confirmation), or hides it again.
    Q_INVOKABLE void requestDelete(int index);
    Q_INVOKABLE void cancelDelete();
    // Removes the row's tuning from the store file at once and tells the tuner which row went.
    // False (storeError says why) when the store could not be written; nothing changes then.
    Q_INVOKABLE bool commitEditingStyleForRowAtIndexPath(int section, int row);
    // The row's detail button: opens the note editor on it. Null when it cannot be edited.
    Q_INVOKABLE QELTuningModeAddViewController2* accessoryButtonTappedForRowWithIndexPath(int section, int row);

    // After the editor saved: the saved row is shown selected when the list appears again.
    void showSavedRow(int row);

    void viewDidAppear() override;

signals:
    void deleteConfirmIndexChanged();
    void storeErrorChanged();
    void sectionTitleChanged();

protected:
    QList<TuningRow> generateRows() override;

private:
    void setDeleteConfirmIndex(int index);
    void setStoreError(const QString& error);
    void showSelection();

    int m_deleteConfirmIndex = -1;
    int m_savedRow = -1;
    QString m_storeError;
    QString m_sectionTitle;
};
