// SPDX-License-Identifier: GPL-3.0-or-later
// The promotional downloads over S3Downloader, with a body check: a downloaded file replaces
// the kept one only when it decodes (a package an overlay can be built from, a list that
// parses). Otherwise the previous file stays and is shown as before; the refused file's
// validator is not stored, so the next start asks again (a corrected file is then taken).
#pragma once

#include "PromoContext.h"

#include <QObject>

class S3PackageDownloads final : public QObject, public PackageDownloads {
    Q_OBJECT

public:
    explicit S3PackageDownloads(QObject* parent = nullptr);

    void fetch(const QString& url, const QString& destPath, Check accept, std::function<void()> updated,
               std::function<void()> failed) override;

    // Whether the downloaded file at `path` passes `accept` (read up to the package cap).
    static bool accepts(const QString& path, const Check& accept);
};
