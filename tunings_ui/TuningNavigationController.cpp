// SPDX-License-Identifier: GPL-3.0-or-later
#include "TuningNavigationController.h"

TuningNavigationController::TuningNavigationController(const QString& title, const QString& backTitle,
                                                       QObject* parent)
    : QObject(parent), m_title(title), m_backTitle(backTitle)
{
}

TuningNavigationController::~TuningNavigationController() = default;

TuningScreenController* TuningNavigationController::topController() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.last();
}

// The stack is replaced by the root alone, so depth starts at 1.
void TuningNavigationController::setRoot(TuningListController* root, const QUrl& page)
{
    m_root = root;
    m_rootPage = page;
    root->setParent(this);
    root->setNavigationController(this);
    m_stack = {root};
}

// The tuner's selection is read again each time the tab appears. Only the root of the tab the
// tuner is tuned from is told it holds that selection.
void TuningNavigationController::viewWillAppear()
{
    if (m_delegate)
        m_currentSelection = m_delegate->currentTuningMode();
    if (m_root) {
        m_root->setCurrentSelection(m_currentSelection);
        m_root->setHoldsTunerSelection(m_delegate && m_delegate->currentTab() == m_root->tab());
    }
    // Visible is set before the top screen's hook runs, so a push made during that hook also runs
    // the new screen's hooks.
    m_visible = true;
    if (auto* top = topController())
        top->viewWillAppear();
}

void TuningNavigationController::viewDidAppear()
{
    if (auto* top = topController())
        top->viewDidAppear();
}

void TuningNavigationController::viewWillDisappear()
{
    // The guard stops a second disappearance from ending a page visit twice.
    if (!m_visible)
        return;
    m_visible = false;
    if (auto* top = topController())
        top->viewWillDisappear();
}

void TuningNavigationController::pushController(TuningScreenController* controller, const QUrl& page)
{
    // Controllers popped earlier are deleted only now, so the StackView has let go of them.
    // QPointer yields null for any already destroyed, and deleting null does nothing.
    for (const auto& old : std::as_const(m_retired))
        delete old.data();
    m_retired.clear();
    auto* below = topController();
    if (below && m_visible)
        below->viewWillDisappear();
    controller->setParent(this);
    controller->setNavigationController(this);
    m_stack.append(controller);
    emit depthChanged();
    emit pushRequested(controller, page);
    if (m_visible) {
        controller->viewWillAppear();
        controller->viewDidAppear();
    }
}

void TuningNavigationController::popController()
{
    // The root is never popped.
    if (m_stack.size() <= 1)
        return;
    TuningScreenController* top = m_stack.takeLast();
    if (m_visible)
        top->viewWillDisappear();
    retire(top);
    emit depthChanged();
    emit popRequested();
    if (auto* now = topController(); now && m_visible) {
        now->viewWillAppear();
        now->viewDidAppear();
    }
}

void TuningNavigationController::popToRootController()
{
    if (m_stack.size() <= 1)
        return;
    // Only the top screen is visible, so only it gets viewWillDisappear. The screens between it
    // and the root are retired without hooks.
    if (m_visible)
        m_stack.last()->viewWillDisappear();
    while (m_stack.size() > 1)
        retire(m_stack.takeLast());
    emit depthChanged();
    emit popToRootRequested();
    if (m_visible) {
        // The root shows again, so it reloads and reapplies its selection rule.
        m_root->viewWillAppear();
        m_root->viewDidAppear();
    }
}

void TuningNavigationController::retire(TuningScreenController* controller)
{
    m_retired.append(controller);
}
