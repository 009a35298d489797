// SPDX-License-Identifier: GPL-3.0-or-later
#include "S3PackageDownloads.h"

#include "CacheUtils.h"
#include "PromoLog.h"
#include "S3Downloader.h"

#include <QFile>

#include <cstdio>

S3PackageDownloads::S3PackageDownloads(QObject* parent) : QObject(parent) {}

S3PackageDownloads::Install S3PackageDownloads::install(const QString& staging, const QString& destPath,
                                                        const Check& accept)
{
    QFile file(staging);
    if (!file.open(QIODevice::ReadOnly))
        return Install::Failed;
    const QByteArray bytes = file.readAll();
    file.close();
    if (accept && !accept(bytes)) {
        qCWarning(lcPromo).noquote() << "the downloaded" << destPath << "does not decode; the previous file is kept";
        QFile::remove(staging);
        return Install::Refused;
    }
    // rename() replaces the destination in one step (QFile::rename refuses to).
    if (std::rename(QFile::encodeName(staging).constData(), QFile::encodeName(destPath).constData()) != 0) {
        QFile::remove(staging);
        return Install::Failed;
    }
    return Install::Installed;
}

void S3PackageDownloads::fetch(const QString& url, const QString& destPath, Check accept,
                               std::function<void()> updated, std::function<void()> failed)
{
    const QString staging = destPath + QStringLiteral(".new");
    const auto success = [staging, destPath, url, accept = std::move(accept),
                          updated = std::move(updated)](S3Downloader* downloader) {
        switch (install(staging, destPath, accept)) {
        case Install::Installed:
            updated();
            break;
        case Install::Refused:  // the validator stays: the same bad file is not fetched again
            break;
        case Install::Failed: {  // not installed: forget the validator so the next run fetches it
            CacheUtils* cache = downloader->settings().cache ? downloader->settings().cache : CacheUtils::current();
            cache->removeCache({url});
            break;
        }
        }
    };
    const auto failure = [failed = std::move(failed)](S3Downloader*) { failed(); };
    std::shared_ptr<S3Downloader> downloader =
        S3Downloader::downloaderWithURL(url, staging, url, this, success, failure);
    downloader->start();
}
