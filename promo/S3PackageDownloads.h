// SPDX-License-Identifier: GPL-3.0-or-later
// The promotional downloads over S3Downloader: each file is fetched conditionally into a
// staging file beside its destination ("<dest>.new"), checked, and only then renamed over the
// destination. A server file that does not decode therefore never replaces the last good
// one: the app keeps showing what it had, and the validator of the refused file is kept, so
// it is not fetched again until the maker replaces it.
#pragma once

#include "PromoContext.h"

#include <QObject>

class S3PackageDownloads final : public QObject, public PackageDownloads {
    Q_OBJECT

public:
    explicit S3PackageDownloads(QObject* parent = nullptr);

    void fetch(const QString& url, const QString& destPath, Check accept, std::function<void()> updated,
               std::function<void()> failed) override;

    enum class Install { Installed, Refused, Failed };
    // Moves `staging` over `destPath` when `accept` takes its bytes; removes it otherwise.
    static Install install(const QString& staging, const QString& destPath, const Check& accept);
};
