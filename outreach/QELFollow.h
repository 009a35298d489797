// SPDX-License-Identifier: GPL-3.0-or-later
// Presents the follow page over a host item (the tuner view's screen layer): builds its view
// from FollowPage.qml, centres it, plays the pop-in, and lets go of it once it has faded out.
// A page already on screen is reused rather than stacked.
#pragma once

#include "OutreachServices.h"
#include "QELFollowViewController.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>

class QELFollow final : public QObject {
    Q_OBJECT

public:
    // The shared presenter, made on first use (on the UI thread).
    static QELFollow* current();

    explicit QELFollow(QObject* parent = nullptr);
    ~QELFollow() override;

    // The services every new page is given.
    void setServices(const OutreachServices& services) { m_services = services; }
    const OutreachServices& services() const { return m_services; }

    // Shows the page in host, on top; a page still on screen (and not closing) is reused.
    // False when the view could not be made.
    bool showFollowViewIn(QQuickItem* host);

    QELFollowViewController* vc() const { return m_vc; }
    QQuickItem* followView() const { return m_followView; }

    static constexpr const char* kPageUrl = "qrc:/Tavrin/Outreach/qml/FollowPage.qml";

private:
    void release();

    OutreachServices m_services;
    QPointer<QELFollowViewController> m_vc;
    QPointer<QQuickItem> m_followView;
};
