// SPDX-License-Identifier: GPL-3.0-or-later
// What the notice and advertisement controllers and the exchange list's data source work
// with: the preferences that hold their flags, the downloads, the views' services, where the
// shipped files lie and the product's store identifier. The application sets one shared
// context at start-up; tests make their own.
#pragma once

#include "StoreListing.h"
#include "PromoServices.h"

#include <QByteArray>
#include <QString>

#include <functional>

class DefaultsStore;
class NotificationCenter;

// Starts one conditional download of `url` into `destPath` (the url is its validator key).
// A new copy replaces the file at destPath only when `accept` takes its bytes (a download
// that does not decode never replaces a good file); `updated` then runs. `failed` runs when
// the request failed (network error, time-out). Neither runs for an unchanged file, an error
// status or a refused copy. The starter keeps the functions (and what they hold) until the
// request has ended, then drops them.
class PackageDownloads {
public:
    using Check = std::function<bool(const QByteArray&)>;
    virtual ~PackageDownloads() = default;
    virtual void fetch(const QString& url, const QString& destPath, Check accept,
                       std::function<void()> updated, std::function<void()> failed) = 0;
};

struct PromoContext {
    DefaultsStore* defaults = nullptr;          // the flags; none: flags read false, not kept
    PackageDownloads* downloads = nullptr;      // none: nothing is ever downloaded
    NotificationCenter* notifications = nullptr;  // "kEventADUpdated", "evJumpTo"
    PromoServices views;
    QString shippedNotice;     // the notice package shipped with the app ("notif.qelpkg")
    QString shippedAd;         // the shipped advertisement package ("ad.qelpkg")
    QString shippedAdList;     // the shipped advertisement list ("defaultAD.plist")
    QString adListPath;        // the downloaded list ("<home>/Documents/ad.plist")
    QString adListUrl;         // the list on the package server; empty: no server
    int storeIdentifier = 0;   // the product's number in the application store

    // The context of the shared controllers and the shared data source; an empty one until
    // the application sets it. The context given must outlive its use.
    static const PromoContext& shared();
    static void setShared(const PromoContext* context);
};

