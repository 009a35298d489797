// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELNotifController.h"

#include "DefaultsStore.h"
#include "PromoLog.h"
#include "PromoPackage.h"
#include "QELCustomView.h"

#include <QFileInfo>

QELNotifController::QELNotifController(const PromoContext* context) : m_context(context) {}

std::shared_ptr<QELNotifController> QELNotifController::initNotifControl(const PromoContext& context,
                                                                         const QString& url,
                                                                         const QString& destPath,
                                                                         const QString& showOnFirstOpenKey)
{
    // The controller must be owned by a shared_ptr before startDownload(true), because
    // shared_from_this works only on such an object.
    auto controller = std::make_shared<QELNotifController>(&context);
    controller->m_url = url;
    controller->m_destPath = destPath;
    controller->m_showOnFirstOpenKey = showOnFirstOpenKey;
    controller->startDownload(true);
    return controller;
}

QELNotifController& QELNotifController::sharedNotifControl()
{
    // A plain static, not held by any shared_ptr, so prepare() starts its download with holdSelf
    // false.
    static QELNotifController shared(nullptr);
    return shared;
}

void QELNotifController::prepare(const QString& url, const QString& destPath, const QString& showOnFirstOpenKey)
{
    m_url = url;
    m_destPath = destPath;
    m_showOnFirstOpenKey = showOnFirstOpenKey;
    startDownload(false);
}

void QELNotifController::startDownload(bool holdSelf)
{
    PackageDownloads* downloads = context().downloads;
    // Without a URL or a downloads service nothing is fetched, and neither callback ever runs.
    if (m_url.isEmpty() || !downloads)
        return;
    // The download's two functions hold the controller until the request has ended.
    std::shared_ptr<QELNotifController> hold = holdSelf ? shared_from_this() : nullptr;
    // Calls go through the raw pointer, and hold only keeps the object alive. hold is null for the
    // static controller, which lives until the program exits.
    QELNotifController* self = this;
    downloads->fetch(
        m_url, m_destPath, &PromoPackage::isPackage, [self, hold] { self->hasNotifUpdated(); },
        [self, hold] { self->hasNotifFailUpdated(); });
}

// For store identifier 42 the key is "42_1.000000_inited".
QString QELNotifController::firstRunKey(int storeIdentifier)
{
    // QString::asprintf prints numbers in the C locale, never with a decimal comma.
    return QString::asprintf("%d_%f_inited", storeIdentifier, 1.0);
}

bool QELNotifController::flag(const QString& key) const
{
    const DefaultsStore* defaults = context().defaults;
    // With no preferences store, every flag reads false.
    return defaults && defaults->boolean(key);
}

void QELNotifController::setFlag(const QString& key, bool value)
{
    if (DefaultsStore* defaults = context().defaults) {
        defaults->setBoolean(key, value);
        // Each change is flushed at once, so it is already stored if the app ends right after.
        defaults->flush();
    }
}

QELCustomView* QELNotifController::showViewIn(QQuickItem* host)
{
    // The host is remembered even when it is null, so hostView() reflects the last call.
    m_view = host;
    if (!host)
        return nullptr;
    const bool limited = !m_showOnFirstOpenKey.isEmpty();
    if (limited && flag(m_showOnFirstOpenKey))
        return nullptr;

    const QString firstRun = firstRunKey(context().storeIdentifier);
    const bool downloaded = !m_destPath.isEmpty() && QFileInfo(m_destPath).isFile();
    const bool inited = flag(firstRun);
    // Downloaded: shown only once the app has run before (the shipped notice came first).
    // Not downloaded: the shipped notice, on the first run only when limited to once.
    QString source;
    // With a download present on the very first run nothing is shown, but the first-run flag is
    // set below, so the download shows on the next call.
    if (downloaded)
        source = inited ? m_destPath : QString();
    else
        source = (!limited || !inited) ? context().shippedNotice : QString();
    std::unique_ptr<QELCustomView> overlay;
    if (!source.isEmpty()) {
        overlay = QELCustomView::initWithDataPath(source, PromoPackage::kArchiveKey, true, context().views);
    }
    // Set on every call that gets past the shown-flag check, whether or not a notice is shown.
    setFlag(firstRun, true);
    // present() also accepts a null overlay and returns null, while limited decides the fade-in.
    QELCustomView* shown = QELCustomView::present(std::move(overlay), host, limited);
    // The shown flag is set even when present() returned null, and only a new download clears it
    // again.
    if (limited)
        setFlag(m_showOnFirstOpenKey, true);
    return shown;
}

QELCustomView* QELNotifController::showViewIn(QQuickItem* host, const QRectF& frame)
{
    m_view = host;
    if (!host)
        return nullptr;
    const bool limited = !m_showOnFirstOpenKey.isEmpty();
    const bool downloaded = !m_destPath.isEmpty() && QFileInfo(m_destPath).isFile();
    // Only a downloaded file is shown here, and this path neither reads nor sets the first-run
    // flag.
    if (!downloaded || (limited && flag(m_showOnFirstOpenKey)))
        return nullptr;
    QELCustomView* shown = QELCustomView::present(
        QELCustomView::initWithFrame(frame, m_destPath, PromoPackage::kArchiveKey, true, context().views), host,
        limited);
    if (limited)
        setFlag(m_showOnFirstOpenKey, true);
    return shown;
}

void QELNotifController::hasNotifUpdated()
{
    if (!m_showOnFirstOpenKey.isEmpty())
        setFlag(m_showOnFirstOpenKey, false);
    qCInfo(lcPromo) << "update";
}

void QELNotifController::hasNotifFailUpdated()
{
    qCInfo(lcPromo) << "failed";
}
