// SPDX-License-Identifier: GPL-3.0-or-later
#include "UrlOpener.h"

#include <QDesktopServices>

UrlOpener::~UrlOpener() = default;

namespace {

bool hasUsableScheme(const QUrl &url)
{
    return url.isValid() && !url.scheme().isEmpty();
}

} // namespace

bool DesktopUrlOpener::canOpenUrl(const QUrl &url) const
{
    if (!hasUsableScheme(url))
        return false;
    static const QStringList known = {QStringLiteral("http"), QStringLiteral("https"),
                                      QStringLiteral("mailto"), QStringLiteral("file")};
    // The comparison uses the lower-cased scheme, so "HTTPS:" passes while "itms-apps:" and
    // "market:" are refused.
    return known.contains(url.scheme().toLower());
}

bool DesktopUrlOpener::openUrl(const QUrl &url)
{
    // Short-circuits, so an invalid or scheme-less link never reaches QDesktopServices.
    return hasUsableScheme(url) && QDesktopServices::openUrl(url);
}

bool RecordingUrlOpener::accepts(const QUrl &url) const
{
    return openable ? openable(url) : hasUsableScheme(url);
}

bool RecordingUrlOpener::canOpenUrl(const QUrl &url) const
{
    // Every question is logged, including refused ones; openUrl() does not add to asked.
    asked.append(url);
    return accepts(url);
}

bool RecordingUrlOpener::openUrl(const QUrl &url)
{
    if (!accepts(url))
        return false;
    opened.append(url);
    return true;
}

bool openJumpLink(UrlOpener &opener, const QString &value)
{
    // The prefix test is case-sensitive and also matches "https". Such a value skips canOpenUrl()
    // entirely.
    if (value.startsWith(QLatin1String("http")))
        return opener.openUrl(QUrl(value, QUrl::StrictMode));

    // For example, with storeReviewLink() on a DesktopUrlOpener, the "itms-apps:" candidate is
    // refused and the "https:" one is opened.
    const QStringList candidates = value.split(QLatin1Char('|'));
    for (const QString &candidate : candidates) {
        const QUrl url(candidate.trimmed(), QUrl::StrictMode);
        if (!hasUsableScheme(url) || !opener.canOpenUrl(url))
            continue;
        // The first accepted candidate's result is returned even when opening it fails.
        return opener.openUrl(url);
    }
    return false;
}

QUrl mailtoUrl(const QString &recipient, const QString &subject, const QString &body)
{
    // Mail programs read "+" literally, so spaces go out as %20; "&" and "="
    // inside the texts are encoded too.
    QStringList items;
    // toPercentEncoding keeps only unreserved characters, so "a b&c" becomes "a%20b%26c". When
    // subject and body are both empty, no query is set.
    if (!subject.isEmpty())
        items << QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject));
    if (!body.isEmpty())
        items << QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(body));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(recipient);
    if (!items.isEmpty())
        url.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}
