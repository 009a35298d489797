// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELInteractionView.h"

#include "AnalyticsRecorder.h"
#include "PromoLog.h"
#include "UrlOpener.h"

#include <QRegularExpression>

QELInteractionView::QELInteractionView(const QRectF& frame, const QString& notification,
                                       const std::optional<QVariantMap>& data,
                                       const PromoServices& services, QObject* parent)
    : QObject(parent), m_frame(frame), m_notification(notification), m_data(data), m_services(services)
{
}

void QELInteractionView::action()
{
    // Without parameters no tap does anything, whatever the action name.
    if (m_notification.isEmpty() || !m_data)
        return;
    // Names are matched exactly and case-sensitively, so an action such as "Email" is ignored.
    if (m_notification == QLatin1String("email"))
        onEmailTo(*m_data);
    else if (m_notification == QLatin1String("url"))
        onOpenURL(*m_data);
}

bool QELInteractionView::isSafeAddress(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    // Every other scheme, such as file or a custom scheme, is refused.
    return scheme == QLatin1String("mailto");
}

void QELInteractionView::onOpenURL(const QVariantMap& params)
{
    const QVariant value = params.value(QStringLiteral("url"));
    // A missing value or a non-string value, such as a number, is ignored without a warning.
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return;
    const QString address = value.toString();
    // Strict mode makes a malformed address invalid, so it fails isSafeAddress below.
    const QUrl url(address, QUrl::StrictMode);
    if (!isSafeAddress(url)) {
        // Only the first 200 characters are logged, which bounds the log line for very long
        // addresses.
        qCWarning(lcPromo).noquote() << "a package asked to open an address that is not a web or mail link:"
                                     << address.left(200);
        return;
    }
    if (m_services.recorder) {
        // The click is recorded before the address is opened, and it is recorded even when there
        // is no URL opener.
        m_services.recorder->event(QStringLiteral("NotifAD_Click_URL"), address,
                                   QVariantMap{{QStringLiteral("url"), address}});
    }
    if (m_services.urlOpener)
        m_services.urlOpener->openUrl(url);
}

void QELInteractionView::onEmailTo(const QVariantMap& params)
{
    const QVariant title = params.value(QStringLiteral("title"));
    // A missing title is an invalid variant and fails this check just as a non-string title does.
    if (title.typeId() != QMetaType::QString)
        return;
    const QVariant to = params.value(QStringLiteral("emailto"));
    QString recipient;
    // With no "emailto" the recipient stays empty and the mail is opened without one.
    if (to.isValid()) {
        // One plain address: no spaces, no second "@", nothing that would add header fields.
        static const QRegularExpression plain(QStringLiteral("^[^\\s@?&#/:,;<>\"]+@[^\\s@?&#/:,;<>\"]+$"));
        if (to.typeId() != QMetaType::QString || !plain.match(to.toString()).hasMatch()) {
            qCWarning(lcPromo) << "a package's mail area has a recipient that is not a plain address";
            return;
        }
        recipient = to.toString();
    }
    const QString subject = title.toString();
    const QVariant content = params.value(QStringLiteral("content"));
    // A missing or non-string body becomes an empty body rather than ending the tap.
    const QString body = content.typeId() == QMetaType::QString ? content.toString() : QString();
    if (m_services.recorder) {
        m_services.recorder->event(QStringLiteral("NotifAD_Click_Email"), subject,
                                   QVariantMap{{QStringLiteral("mail title"), subject}});
    }
    if (m_services.urlOpener)
        m_services.urlOpener->openUrl(mailtoUrl(recipient, subject, body));
}
