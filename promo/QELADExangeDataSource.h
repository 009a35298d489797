// SPDX-License-Identifier: GPL-3.0-or-later
// The advertisement exchange's data: the advertisement list ("ad.plist") fetched from the
// package server when it changes, with the list shipped with the app as fallback. Loaded on
// first use, reloaded after each new list, announced by "kEventADUpdated".
#pragma once

#include "PromoContext.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class QELADExangeDataSource : public QObject {
    Q_OBJECT

public:
    // A data source over `context` (null: the shared context, read at each use).
    explicit QELADExangeDataSource(const PromoContext* context, QObject* parent = nullptr);

    // The shared data source over the shared context, for the whole run. Tests may put their
    // own in its place (null: back to the built-in one); it must outlive its use.
    static QELADExangeDataSource* currentADExangeDataSource();
    static void setCurrent(QELADExangeDataSource* source);

    // Fetches the list from the package server (when there is one).
    void checkNewAD();
    // A new list arrived: reload, post "kEventADUpdated", log "About Updated".
    void hasNotifUpdated();
    void hasNotifFailUpdated();

    // The list's root dictionary, loaded on first use; empty when neither list can be read.
    QVariantMap data();
    // The rows: the list's "items".
    QVariantList items();
    void reload();
    // The downloaded list, else the shipped one.
    QVariantMap getData() const;
    // One list file; nothing (and the log line "Failed to read artical data stuct. Error: ...")
    // when it cannot be read or parsed.
    static std::optional<QVariantMap> getData(const QString& path);

    // Where "kEventADUpdated" is posted (and the exchange rows post their taps).
    NotificationCenter* notificationCenter() const { return context().notifications; }

signals:
    void dataChanged();

private:
    const PromoContext& context() const { return m_context ? *m_context : PromoContext::shared(); }

    const PromoContext* m_context;
    std::optional<QVariantMap> m_data;
};
