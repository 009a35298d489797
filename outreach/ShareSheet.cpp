// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShareSheet.h"

#include "OutreachLog.h"
#include "TunerServices.h"
#include "UrlOpener.h"

#include <QUrlQuery>

ShareSheet::ShareSheet(const OutreachServices& services, QObject* parent) : QObject(parent), m_services(services) {}

QString ShareSheet::displayName(ShareService service)
{
    switch (service) {
    case ShareService::Twitter: return QStringLiteral("Twitter");
    case ShareService::Facebook: return QStringLiteral("Facebook");
    case ShareService::Weibo: return QStringLiteral("Weibo");
    }
    // A value outside the enumeration gets an empty name, and eventPrefix() does the same below.
    return QString();
}

QString ShareSheet::eventPrefix(ShareService service)
{
    switch (service) {
    case ShareService::Twitter: return QStringLiteral("TweetMe");
    case ShareService::Facebook: return QStringLiteral("FacebookMe");
    case ShareService::Weibo: return QStringLiteral("WeiboMe");
    }
    return QString();
}

QString ShareSheet::initialText(ShareService service) const
{
    // The Weibo text is fixed and gets no handle. The other services' text ends with "@" and the
    // social handle from the links.
    if (service == ShareService::Weibo)
        return QStringLiteral("Tavrin Tuner 太帅了！吉他，贝司，尤克里里，轻松搞定各种乐器调音！");
    return QStringLiteral("Tavrin Tuner rocks! Tune your guitar in the easiest way! @") + m_services.links.socialHandle;
}

QUrl ShareSheet::shareUrl(ShareService service, const QString& text, const QString& link)
{
    QUrl url;
    QUrlQuery query;
    // Each service has its own parameter names: Twitter uses text and url, Facebook uses u and
    // quote, and Weibo uses url and title.
    switch (service) {
    case ShareService::Twitter:
        url = QUrl(QStringLiteral("https://twitter.com/intent/tweet"));
        query.addQueryItem(QStringLiteral("text"), text);
        query.addQueryItem(QStringLiteral("url"), link);
        break;
    case ShareService::Facebook:
        url = QUrl(QStringLiteral("https://www.facebook.com/sharer/sharer.php"));
        query.addQueryItem(QStringLiteral("u"), link);
        query.addQueryItem(QStringLiteral("quote"), text);
        break;
    case ShareService::Weibo:
        url = QUrl(QStringLiteral("https://service.weibo.com/share/share.php"));
        query.addQueryItem(QStringLiteral("url"), link);
        query.addQueryItem(QStringLiteral("title"), text);
        break;
    }
    // Every reserved character of the texts is encoded ("&", "=", "+", "#" stay text).
    QString encoded;
    // Each value is read back fully decoded and then percent-encoded as a whole. Only letters,
    // digits and "-._~" stay as they are, so "A&B #1" becomes "A%26B%20%231". The keys are plain
    // literals and are appended unchanged.
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (!encoded.isEmpty())
            encoded += QLatin1Char('&');
        encoded += key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    // StrictMode takes the query already encoded above as it is.
    url.setQuery(encoded, QUrl::StrictMode);
    return url;
}

void ShareSheet::open(ShareService service)
{
    // serviceChanged is always emitted, because link and serviceName are notified by it too.
    m_service = service;
    emit serviceChanged();
    // Reopening replaces any edited text with the service's first text and clears copied.
    setText(initialText(service));
    setCopied(false);
    if (!m_shown) {
        m_shown = true;
        emit shownChanged();
    }
}

void ShareSheet::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}

void ShareSheet::setCopied(bool copied)
{
    if (m_copied == copied)
        return;
    m_copied = copied;
    emit copiedChanged();
}

void ShareSheet::close()
{
    setCopied(false);
    if (m_shown) {
        m_shown = false;
        emit shownChanged();
    }
}

bool ShareSheet::post()
{
    if (!m_shown)
        return false;
    const QUrl url = shareUrl(m_service, m_text, link());
    // Without an opener, or when opening fails, the sheet stays open and no event is recorded.
    if (!m_services.urls || !m_services.urls->openUrl(url)) {
        qCWarning(lcOutreach) << "the share address could not be opened";
        return false;
    }
    qCInfo(lcOutreach) << "Post Successfull";
    if (m_services.usage)
        m_services.usage->event(eventPrefix(m_service) + QStringLiteral("_Send"));
    close();
    return true;
}

void ShareSheet::cancel()
{
    // Cancelling a sheet that is not shown records nothing.
    if (!m_shown)
        return;
    qCInfo(lcOutreach) << "ACtionCancelled";
    if (m_services.usage)
        m_services.usage->event(eventPrefix(m_service) + QStringLiteral("_Cancelled"));
    close();
}

void ShareSheet::copy()
{
    if (!m_shown)
        return;
    // The clipboard gets the text, a space, then the short link. copied is set even when no
    // copyText callback is given.
    const QString all = m_text + QLatin1Char(' ') + link();
    if (m_services.copyText)
        m_services.copyText(all);
    setCopied(true);
}
