// SPDX-License-Identifier: GPL-3.0-or-later
// The notice controller: fetches the notice package when it changes and shows a notice over
// the tuner once per new package, with the shipped notice on the very first run. Two flags
// in the preferences decide: the shown flag (its key given by the caller, "showed" for the
// tuner) and the first-run flag ("<store identifier>_1.000000_inited").
#pragma once

#include "PromoContext.h"

#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>

#include <memory>

class QELCustomView;

class QELNotifController : public std::enable_shared_from_this<QELNotifController> {
public:
    // A controller that fetches `url` (none: no download) into `destPath` and keeps itself
    // alive until that download has ended, so the caller may drop it after presenting.
    static std::shared_ptr<QELNotifController> initNotifControl(const PromoContext& context, const QString& url,
                                                                const QString& destPath,
                                                                const QString& showOnFirstOpenKey);
    // The shared controller over the shared context, created on first use with no values.
    static QELNotifController& sharedNotifControl();
    // The same set-up on an existing controller (the shared one).
    void prepare(const QString& url, const QString& destPath, const QString& showOnFirstOpenKey);

    // Shows the notice the flags call for on top of `host`, fading in when a shown-flag key
    // is set. Returns the overlay it added, or null.
    QELCustomView* showViewIn(QQuickItem* host);
    // Shows the downloaded notice (never the shipped one) in `frame` of `host`.
    QELCustomView* showViewIn(QQuickItem* host, const QRectF& frame);

    // The download brought a new package: the notice will be offered again.
    void hasNotifUpdated();
    void hasNotifFailUpdated();

    // The first-run flag's key: the store identifier, "_", 1.0 printed with six decimals
    // (always with a point, whatever the locale), "_inited".
    static QString firstRunKey(int storeIdentifier);

    QString url() const { return m_url; }
    QString destPath() const { return m_destPath; }
    QString showOnFirstOpenKey() const { return m_showOnFirstOpenKey; }
    QQuickItem* hostView() const { return m_view; }

    // A controller over `context` (null: the shared context, read at each use).
    explicit QELNotifController(const PromoContext* context);

private:
    void startDownload(bool holdSelf);
    bool flag(const QString& key) const;
    void setFlag(const QString& key, bool value);

    const PromoContext& context() const { return m_context ? *m_context : PromoContext::shared(); }

    const PromoContext* m_context;
    QString m_url;                  // mUseDownloaderURL
    QString m_showOnFirstOpenKey;   // mShowOnFirstOpenKey
    QPointer<QQuickItem> m_view;     // mView: the host of the last presentation
    QString m_destPath;             // mDestPath
};
