// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELADController.h"

#include "PromoPackage.h"
#include "QELCustomView.h"

#include <QFileInfo>

QELADController::QELADController(const PromoContext* context) : m_context(context) {}

std::shared_ptr<QELADController> QELADController::initADControl(const PromoContext& context, const QString& url,
                                                                const QString& destPath)
{
    // Created through make_shared because startDownload(true) calls shared_from_this, which needs
    // an owning shared_ptr.
    auto controller = std::make_shared<QELADController>(&context);
    controller->m_url = url;
    controller->m_destPath = destPath;
    // With true, the pending callbacks hold a shared_ptr, so the controller lives until the
    // request ends even if the caller drops it.
    controller->startDownload(true);
    return controller;
}

QELADController& QELADController::sharedADControl()
{
    // A null context, so the shared context is read again at each use.
    static QELADController shared(nullptr);
    return shared;
}

void QELADController::prepare(const QString& url, const QString& destPath)
{
    m_url = url;
    m_destPath = destPath;
    // False, because this object may be the static one, which no shared_ptr owns; shared_from_this
    // on it throws std::bad_weak_ptr.
    startDownload(false);
}

void QELADController::startDownload(bool holdSelf)
{
    PackageDownloads* downloads = context().downloads;
    // With no URL or no downloader, nothing is fetched.
    if (m_url.isEmpty() || !downloads)
        return;
    std::shared_ptr<QELADController> hold = holdSelf ? shared_from_this() : nullptr;
    QELADController* self = this;
    downloads->fetch(
        m_url, m_destPath, &PromoPackage::isPackage, [self, hold] { self->hasNotifUpdated(); },
        [self, hold] { self->hasNotifFailUpdated(); });
}

QString QELADController::packagePath() const
{
    // Checked at each show, so a download that lands later is used the next time.
    if (!m_destPath.isEmpty() && QFileInfo(m_destPath).isFile())
        return m_destPath;
    return context().shippedAd;
}

QELCustomView* QELADController::showViewIn(QQuickItem* host)
{
    // Stored even when null, so hostView then reports null.
    m_view = host;
    if (!host)
        return nullptr;
    return QELCustomView::present(
        QELCustomView::initWithDataPath(packagePath(), PromoPackage::kArchiveKey, false, context().views), host,
        false);
}

QELCustomView* QELADController::showViewIn(QQuickItem* host, const QRectF& frame)
{
    m_view = host;
    if (!host)
        return nullptr;
    return QELCustomView::present(
        QELCustomView::initWithFrame(frame, packagePath(), PromoPackage::kArchiveKey, false, context().views),
        host, false);
}
