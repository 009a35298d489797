// SPDX-License-Identifier: GPL-3.0-or-later
// The window's promotional packages: where the package server is (--package-server, then
// TAVRIN_PACKAGE_SERVER, then the "packageServer" preference; none by default, and then
// nothing is downloaded), the shared promotional context, the notice shown over the tuner at
// start-up and the advertisement check at launch.
#pragma once

#include "PromoContext.h"
#include "TunerServices.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class DefaultsStore;
class QQuickItem;

class AppPromo final : public NoticePresenter {
public:
    // The notice package and the advertisement list on the package server.
    static constexpr const char* kNoticePath = "/qelpkgs/tavrintuner_notif.qelpkg";
    static constexpr const char* kAdListPath = "/pkg/tavrin-tuner/ad.plist";

    // The server's address: the command line's, else the environment's, else the stored
    // preference; an address that is not http(s) (from the environment or the preference)
    // is ignored with *warning set. Empty: no server.
    static QString packageServer(const QString& fromCommandLine, const DefaultsStore& defaults,
                                 std::string* warning);

    // `layer` finds the item the notice is shown in (the window may not exist yet). With a
    // server the files are fetched through S3Downloader, else nothing is fetched.
    AppPromo(const PromoContext& base, const QString& server, std::function<QQuickItem*()> layer);
    ~AppPromo() override;

    // Creates the notice controller (which starts its download) and shows the notice in the
    // tuner's screen layer, once the event loop runs and the window exists.
    void showNotices() override;
    // Starts the advertisement list's download.
    void checkNewAD();

    // Puts the advertisement exchange list into the item named "moreAppsArea" under `root`
    // (the about page's area for the maker's other apps), filling it; once. False when there
    // is no such area yet or the list could not be made.
    static bool placeExchangeList(QQuickItem* root);

    const PromoContext& context() const { return m_context; }

private:
    std::unique_ptr<PackageDownloads> m_downloads;
    PromoContext m_context;
    QString m_noticeUrl;
    std::function<QQuickItem*()> m_layer;
};
