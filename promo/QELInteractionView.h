// SPDX-License-Identifier: GPL-3.0-or-later
// One tappable area of a package overlay: a rectangle in the overlay's content with an action
// ("url" opens an address, "email" starts a mail) and its parameters. Package content is
// untrusted: only http(s) addresses and mail links are ever opened.
#pragma once

#include "PromoServices.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QELInteractionView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the package overlay")

    Q_PROPERTY(QRectF frame READ frame CONSTANT FINAL)
    Q_PROPERTY(QString notification READ notification CONSTANT FINAL)

public:
    QELInteractionView(const QRectF& frame, const QString& notification,
                       const std::optional<QVariantMap>& data, const PromoServices& services,
                       QObject* parent = nullptr);

    QRectF frame() const { return m_frame; }
    QString notification() const { return m_notification; }
    const std::optional<QVariantMap>& data() const { return m_data; }

    // The tap: "email" starts a mail, "url" opens an address; an empty or other action, or
    // no parameters, does nothing.
    Q_INVOKABLE void action();
    // Records "NotifAD_Click_URL" and opens params["url"]; nothing when it is missing or is
    // not an http, https or mailto address.
    void onOpenURL(const QVariantMap& params);
    // Records "NotifAD_Click_Email" and opens a mail to params["emailto"] (optional) with the
    // subject params["title"] and the plain-text body params["content"] in the user's mail
    // program. Nothing without a subject or with a recipient that is not a plain address.
    void onEmailTo(const QVariantMap& params);

    // Whether an address from a package may be opened: http or https with a host, or mailto.
    static bool isSafeAddress(const QUrl& url);

private:
    QRectF m_frame;
    QString m_notification;
    std::optional<QVariantMap> m_data;
    PromoServices m_services;
};
