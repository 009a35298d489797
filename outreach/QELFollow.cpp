// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELFollow.h"

#include "OutreachLog.h"
#include "QELFollowViewController.h"

#include <QCoreApplication>
#include <QQmlComponent>

#include "ScreenLayer.h"
#include <QQmlEngine>
#include <QQuickItem>

// The shared presenter is held in a QPointer because its parent is the application instance: if
// that deletes it, the pointer turns null and the next call makes a new one.
QELFollow* QELFollow::current()
{
    static QPointer<QELFollow> shared;
    if (!shared)
        shared = new QELFollow(QCoreApplication::instance());
    return shared;
}

QELFollow::QELFollow(QObject* parent) : QObject(parent) {}

QELFollow::~QELFollow()
{
    // release() deletes the page through QPointers, so a view or controller already deleted
    // elsewhere reads as null here and is not deleted twice.
    release();
}

void QELFollow::release()
{
    // The view binds to the controller: it goes first.
    delete m_followView.data();
    delete m_vc.data();
}

bool QELFollow::showFollowViewIn(QQuickItem* host)
{
    QQmlEngine* engine = host ? qmlEngine(host) : nullptr;
    if (!engine) {
        qCWarning(lcOutreach) << "no view to show the follow page in";
        return false;
    }
    // A page is reused only when the same host still holds its view and the controller is not
    // fading out; it is raised above the host's topmost child and the field is focused again,
    // without a new pop-in.
    if (m_vc && m_followView && m_followView->parentItem() == host && !m_vc->closing()) {
        QQuickItem* top = host->childItems().constLast();
        if (top != m_followView)
            m_followView->stackAfter(top);
        emit m_vc->focusEmailRequested();
        return true;
    }
    // Any other page, such as one in another host or one still fading out, is deleted before the
    // new one is built.
    release();

    const qreal renderScale = screenRenderScale(host);
    auto* vc = new QELFollowViewController(m_services, this);
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kPageUrl)));
    if (!component.isReady()) {
        qCWarning(lcOutreach).noquote() << "the follow page could not be loaded:" << component.errorString();
        delete vc;
        return false;
    }
    QObject* object = component.createWithInitialProperties(
        {{QStringLiteral("controller"), QVariant::fromValue(vc)}, {QStringLiteral("renderScale"), renderScale}});
    auto* view = qobject_cast<QQuickItem*>(object);
    if (!view) {
        qCWarning(lcOutreach).noquote() << "the follow page could not be created:" << component.errorString();
        delete object;
        delete vc;
        return false;
    }
    view->setParentItem(host);
    view->setParent(host);
    m_vc = vc;
    m_followView = view;
    connect(vc, &QELFollowViewController::closed, this, [this, vc] {
        // A closed signal from a controller that has since been replaced is ignored, so it cannot
        // clear the pointers of the page now on screen.
        if (m_vc != vc)
            return;
        // Later: the page is inside its own timer's signal.
        m_followView->deleteLater();
        vc->deleteLater();
        m_followView = nullptr;
        m_vc = nullptr;
    });
    // The visit is recorded before the pop-in starts.
    vc->viewWillAppear();
    vc->present();
    return true;
}
