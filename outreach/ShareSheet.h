// SPDX-License-Identifier: GPL-3.0-or-later
// The share sheet: the text of a post (editable), the product's picture and link, for one
// social service. "Post" hands the post to the service's web share address in the browser;
// "Copy" puts text and link on the clipboard; "Cancel" closes. A web address carries no
// picture: the sheet shows it so the user sees what is shared.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "OutreachServices.h"

enum class ShareService { Twitter, Facebook, Weibo };

class ShareSheet final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the about page")

    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged FINAL)
    Q_PROPERTY(QString serviceName READ serviceName NOTIFY serviceChanged FINAL)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(QString imageName READ imageName CONSTANT FINAL)
    Q_PROPERTY(QString link READ link NOTIFY serviceChanged FINAL)
    // Set after "Copy" until the sheet closes.
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged FINAL)

public:
    explicit ShareSheet(const OutreachServices& services, QObject* parent = nullptr);

    // The service's display name, event prefix ("TweetMe"), first text and share address.
    static QString displayName(ShareService service);
    static QString eventPrefix(ShareService service);
    QString initialText(ShareService service) const;
    // The web address that opens the service's own share form with this text and link.
    static QUrl shareUrl(ShareService service, const QString& text, const QString& link);

    // Opens the sheet for a service with its first text.
    void open(ShareService service);

    bool shown() const { return m_shown; }
    QString serviceName() const { return displayName(m_service); }
    QString text() const { return m_text; }
    void setText(const QString& text);
    QString imageName() const { return QStringLiteral("RUZ.jpg"); }
    QString link() const { return m_services.links.shortLink; }
    bool copied() const { return m_copied; }
    ShareService service() const { return m_service; }

    // Opens the share address and records "<prefix>_Send"; the sheet closes. When the
    // address cannot be opened the sheet stays and nothing is recorded.
    Q_INVOKABLE bool post();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void copy();

signals:
    void shownChanged();
    void serviceChanged();
    void textChanged();
    void copiedChanged();

private:
    void close();
    void setCopied(bool copied);

    OutreachServices m_services;
    ShareService m_service = ShareService::Twitter;
    QString m_text;
    bool m_shown = false;
    bool m_copied = false;
};
