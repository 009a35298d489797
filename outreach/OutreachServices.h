// SPDX-License-Identifier: GPL-3.0-or-later
// What the about page, the share sheet and the follow page are given: the usage recorder, the
// link opener, the HTTP client, the subscription's configuration and the maker's addresses.
#pragma once

#include "StoreListing.h"
#include "SubscribeConfig.h"

#include <QString>

#include <functional>
#include <memory>

class HttpClient;
class UrlOpener;
class UsageRecorder;

// The maker's public addresses. Built in; none of them is a secret.
struct OutreachLinks {
    QString twitterPage = QStringLiteral("https://twitter.com/tavrintuner");
    QString facebookPage = QStringLiteral("https://www.facebook.com/tavrintuner");
    QString homePage = QStringLiteral("https://www.tavrintuner.com/");
    QString adapterPage = QStringLiteral("https://www.tavrintuner.com/clip-mic/");
    // The product's short link, carried by every share.
    QString shortLink = QStringLiteral("https://www.tavrintuner.com/");
    QString socialHandle = QStringLiteral("tavrintuner");
    QString feedbackAddress = QStringLiteral("feedback@tavrintuner.com");
    // The review page in the store app, then the store's web page for a system without one.
    QString storeReview = storeReviewLink();
};

struct OutreachServices {
    UsageRecorder* usage = nullptr;
    UrlOpener* urls = nullptr;
    std::shared_ptr<HttpClient> http;
    SubscribeConfig subscribe;
    OutreachLinks links;
    // The subscription's time-out, set on the client before every send.
    int subscribeTimeoutSeconds = 15;
    // Puts text on the clipboard; the system clipboard unless replaced (tests).
    std::function<void(const QString&)> copyText;
};
