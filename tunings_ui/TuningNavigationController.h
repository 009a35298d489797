// SPDX-License-Identifier: GPL-3.0-or-later
// The navigation stack of one tuning tab: its root list, the selection handed down from the
// tuner, and the screens pushed above the root. The tab's QML StackView mirrors this stack.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "TuningListController.h"

// How a screen pushes another:
//     auto* editor = new MyEditorController(services(), navigationController());
//     navigationController()->pushController(editor, QUrl("qrc:/Tavrin/Tunings/custom/Editor.qml"));
// The stack takes the controller (it becomes its parent), calls the appearance hooks
// (viewWillDisappear on the screen below, viewWillAppear then viewDidAppear on the new one) and
// emits pushRequested; the tab's StackView then creates the page from its URL with the
// controller as the page root's required property `controller`. A back button calls
// popController() (or popToRootController()); the popped controller is deleted once the view
// has let go of it (at the next push or when the stack is destroyed).
class TuningNavigationController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the tab container")

    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(TuningListController* stController READ stController CONSTANT FINAL)
    Q_PROPERTY(QUrl rootPage READ rootPage CONSTANT FINAL)
    Q_PROPERTY(QString backTitle READ backTitle CONSTANT FINAL)
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged FINAL)

public:
    // title: the tab's title; backTitle: the back button a pushed screen shows.
    TuningNavigationController(const QString& title, const QString& backTitle, QObject* parent = nullptr);
    ~TuningNavigationController() override;

    QString title() const { return m_title; }
    QString backTitle() const { return m_backTitle; }
    TuningListController* stController() const { return m_root; }
    QUrl rootPage() const { return m_rootPage; }
    int depth() const { return int(m_stack.size()); }
    bool isVisible() const { return m_visible; }
    TuningScreenController* topController() const;

    TuningIndexPath currentSelection() const { return m_currentSelection; }
    void setCurrentSelection(const TuningIndexPath& path) { m_currentSelection = path; }
    // The tuner's side (not owned).
    TuningSelectionSource* delegate() const { return m_delegate; }
    void setDelegate(TuningSelectionSource* delegate) { m_delegate = delegate; }

    // Hands the tuner's selection to the root list, then lets the top screen appear. The
    // screens' appearance hooks run only while the container is shown.
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();

    void pushController(TuningScreenController* controller, const QUrl& page);
    Q_INVOKABLE void popController();
    Q_INVOKABLE void popToRootController();

signals:
    void pushRequested(QObject* controller, const QUrl& page);
    void popRequested();
    void popToRootRequested();
    void depthChanged();

protected:
    // Called once by the derived container's constructor; the stack takes the list.
    void setRoot(TuningListController* root, const QUrl& page);

private:
    void retire(TuningScreenController* controller);

    QString m_title;
    QString m_backTitle;
    TuningListController* m_root = nullptr;
    QUrl m_rootPage;
    TuningIndexPath m_currentSelection;
    TuningSelectionSource* m_delegate = nullptr;
    bool m_visible = false;  // between viewWillAppear and viewWillDisappear
    QList<TuningScreenController*> m_stack;
    QList<QPointer<TuningScreenController>> m_retired;
};
