// SPDX-License-Identifier: GPL-3.0-or-later
// The product's entry in the application store: its number, and the review link built from it
// (the page in the store app, then the store's web page for a system without that app,
// separated by "|" as the jump-link opener takes candidates).
#pragma once

#include <QString>

inline constexpr int kTavrinStoreIdentifier = 1000000000;

inline QString storeReviewLink(int identifier = kTavrinStoreIdentifier)
{
    const QString id = QString::number(identifier);
    return QStringLiteral("itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews"
                          "?type=Purple+Software&id=")
           + id + QStringLiteral("|https://apps.apple.com/app/id") + id + QStringLiteral("?action=write-review");
}
