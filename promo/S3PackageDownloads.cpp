// SPDX-License-Identifier: GPL-3.0-or-later
#include "S3PackageDownloads.h"

#include "PromoLog.h"
#include "PromoPackage.h"
#include "S3Downloader.h"

#include <QFile>

S3PackageDownloads::S3PackageDownloads(QObject* parent) : QObject(parent) {}

bool S3PackageDownloads::accepts(const QString& path, const Check& accept)
{
    QFile file(path);
    // A file that cannot be opened or is over the cap is refused without the warning below.
    if (!file.open(QIODevice::ReadOnly) || file.size() > PromoPackage::kMaxFileBytes)
        return false;
    // With no check, any file that opens and fits is accepted. Otherwise the check receives the
    // whole file's bytes.
    const bool good = !accept || accept(file.readAll());
    if (!good)
        qCWarning(lcPromo).noquote() << "a downloaded promotional file does not decode:" << path;
    return good;
}

void S3PackageDownloads::fetch(const QString& url, const QString& destPath, Check accept,
                               std::function<void()> updated, std::function<void()> failed)
{
    // Both callbacks ignore the downloader pointer they receive and only run the given function.
    std::shared_ptr<S3Downloader> downloader = S3Downloader::downloaderWithURL(
        url, destPath, url, this, [updated = std::move(updated)](S3Downloader*) { updated(); },
        [failed = std::move(failed)](S3Downloader*) { failed(); });
    // The check is set before start(), so it is already in place when the fetch begins.
    downloader->setBodyCheck([accept = std::move(accept)](const QString& path) { return accepts(path, accept); });
    downloader->start();
}
