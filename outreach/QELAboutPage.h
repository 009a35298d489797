// SPDX-License-Identifier: GPL-3.0-or-later
// The about page over the tuner view and its outreach buttons: share (with the share sheet),
// rate, feedback, subscribe (the follow page), and the clip-on microphone adapter. Each alert
// carries its own handler. The view (AboutPage.qml) is made in the screen layer on first show.
#pragma once

#include "OutreachServices.h"
#include "ShareSheet.h"
#include "TunerServices.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QELFollow;

class QELAboutPage final : public QObject, public AboutPresenter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged FINAL)
    // The share buttons: 0 until revealed, 1 for a service this system can share to.
    Q_PROPERTY(qreal tweetAlpha READ tweetAlpha NOTIFY shareButtonsChanged FINAL)
    Q_PROPERTY(qreal facebookAlpha READ facebookAlpha NOTIFY shareButtonsChanged FINAL)
    Q_PROPERTY(qreal weiboAlpha READ weiboAlpha NOTIFY shareButtonsChanged FINAL)
    // The adapter's two buttons (more about it, and close) are faded in.
    Q_PROPERTY(bool inputMicShown READ inputMicShown NOTIFY inputMicShownChanged FINAL)
    Q_PROPERTY(bool alertShown READ alertShown NOTIFY alertChanged FINAL)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged FINAL)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertChanged FINAL)
    Q_PROPERTY(QStringList alertButtons READ alertButtons NOTIFY alertChanged FINAL)
    Q_PROPERTY(ShareSheet* shareSheet READ shareSheet CONSTANT FINAL)
    Q_PROPERTY(QString version READ version CONSTANT FINAL)

public:
    using LayerFinder = std::function<QQuickItem*()>;

    // follow: the presenter of the follow page (the shared one unless a test passes its own).
    QELAboutPage(const OutreachServices& services, LayerFinder layer, QELFollow* follow = nullptr,
                 QObject* parent = nullptr);
    ~QELAboutPage() override;

    void setAboutPageShown(bool shown) override;

    // Hides the share buttons, then, on the next turn of the event loop, shows each one whose
    // service this system can share to (it can open the service's web share address).
    void revealShareButtons();
    bool canShare(ShareService service) const;

    Q_INVOKABLE void tweetMe() { share(ShareService::Twitter); }
    Q_INVOKABLE void facebookMe() { share(ShareService::Facebook); }
    Q_INVOKABLE void weiboMe() { share(ShareService::Weibo); }
    Q_INVOKABLE void jumpToAPPStore();
    Q_INVOKABLE void sendFeedback();
    Q_INVOKABLE void showSubscribe();
    Q_INVOKABLE void showInputMicInstr();
    Q_INVOKABLE void hideInputMicInstr();
    Q_INVOKABLE void showInputPurchasePage();
    // A button of the alert on screen (0 is the first); the alert closes and its own handler
    // runs. Nothing happens without an alert.
    Q_INVOKABLE void alertButtonClicked(int index);

    // The feedback mail: subject, "|model|system version|" body, the feedback address.
    QUrl feedbackUrl() const;
    static QString feedbackBody(const QString& model, const QString& systemVersion);

    // Opens the page and goes to a part of it, as a user would: "about", "share" (the Twitter
    // sheet) or "follow" (the follow page). False for another name.
    bool showScreen(const QString& name);
    static QStringList screenNames();

    bool shown() const { return m_shown; }
    qreal tweetAlpha() const { return m_alpha[0]; }
    qreal facebookAlpha() const { return m_alpha[1]; }
    qreal weiboAlpha() const { return m_alpha[2]; }
    bool inputMicShown() const { return m_inputMicShown; }
    bool alertShown() const { return !m_alert.title.isEmpty(); }
    QString alertTitle() const { return m_alert.title; }
    QString alertMessage() const { return m_alert.message; }
    QStringList alertButtons() const { return m_alert.buttons; }
    ShareSheet* shareSheet() const { return m_shareSheet; }
    QString version() const;
    QQuickItem* pageItem() const { return m_page; }
    QELFollow* followPresenter() const { return m_follow; }

    static constexpr const char* kPageUrl = "qrc:/Tavrin/Outreach/qml/AboutPage.qml";

signals:
    void shownChanged();
    void shareButtonsChanged();
    void inputMicShownChanged();
    void alertChanged();

private:
    struct Alert {
        QString title;
        QString message;
        QStringList buttons;
        std::function<void(int)> handler;
    };
    void share(ShareService service);
    void showAlert(Alert alert);
    void record(const QString& event);
    bool createPage();

    OutreachServices m_services;
    LayerFinder m_layer;
    QELFollow* m_follow;
    ShareSheet* m_shareSheet;
    QPointer<QQuickItem> m_page;
    bool m_shown = false;
    qreal m_alpha[3] = {0, 0, 0};
    bool m_inputMicShown = false;
    Alert m_alert;
};
