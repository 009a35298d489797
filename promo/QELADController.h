// SPDX-License-Identifier: GPL-3.0-or-later
// The advertisement controller: fetches an advertisement package when it changes and shows
// it every time it is asked, the shipped "ad.qelpkg" standing in until one was downloaded.
// No flags; the overlay has no close tap and stays until its host removes it.
#pragma once

#include "PromoContext.h"

#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>

#include <memory>

class QELCustomView;

class QELADController : public std::enable_shared_from_this<QELADController> {
public:
    static std::shared_ptr<QELADController> initADControl(const PromoContext& context, const QString& url,
                                                          const QString& destPath);
    static QELADController& sharedADControl();
    void prepare(const QString& url, const QString& destPath);

    // The downloaded package, else the shipped one, in the package's rectangle.
    QELCustomView* showViewIn(QQuickItem* host);
    // The same in `frame`.
    QELCustomView* showViewIn(QQuickItem* host, const QRectF& frame);

    void hasNotifUpdated() {}
    void hasNotifFailUpdated() {}

    QQuickItem* hostView() const { return m_view; }

    explicit QELADController(const PromoContext* context);

private:
    const PromoContext& context() const { return m_context ? *m_context : PromoContext::shared(); }
    void startDownload(bool holdSelf);
    QString packagePath() const;

    const PromoContext* m_context;
    QString m_url;
    QPointer<QQuickItem> m_view;
    QString m_destPath;
};
