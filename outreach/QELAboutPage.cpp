// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELAboutPage.h"

#include "OutreachLog.h"
#include "QELFollow.h"
#include "UrlOpener.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>

#include "ScreenLayer.h"
#include <QQmlEngine>
#include <QSysInfo>
#include <QTimer>

namespace {

// The enum value indexes m_alpha directly, whose three slots revealShareButtons resets.
int serviceIndex(ShareService service)
{
    return static_cast<int>(service);
}

} // namespace

QELAboutPage::QELAboutPage(const OutreachServices& services, LayerFinder layer, QELFollow* follow, QObject* parent)
    : QObject(parent), m_services(services), m_layer(std::move(layer)), m_follow(follow ? follow : QELFollow::current())
{
    // The page holds its own copy of the services, so installing the clipboard default does not
    // touch the caller's.
    if (!m_services.copyText) {
        m_services.copyText = [](const QString& text) {
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                clipboard->setText(text);
        };
    }
    // Built after copyText is filled in, so the share sheet is given the complete services.
    m_shareSheet = new ShareSheet(m_services, this);
    revealShareButtons();
}

QELAboutPage::~QELAboutPage()
{
    // The view binds to this page: it goes first.
    delete m_page.data();
}

QString QELAboutPage::version() const
{
    const QString v = QCoreApplication::applicationVersion();
    // Falls back to "1.0" when the application sets no version.
    return v.isEmpty() ? QStringLiteral("1.0") : v;
}

void QELAboutPage::record(const QString& event)
{
    if (m_services.usage)
        m_services.usage->event(event);
}

bool QELAboutPage::canShare(ShareService service) const
{
    // Probes with a share link built for the placeholder text "-"; without a URL opener nothing
    // can be shared.
    return m_services.urls
        && m_services.urls->canOpenUrl(ShareSheet::shareUrl(service, QStringLiteral("-"), m_services.links.shortLink));
}

void QELAboutPage::revealShareButtons()
{
    // Every button starts hidden; the real checks run on the next event-loop turn, after the
    // constructor has returned.
    m_alpha[0] = m_alpha[1] = m_alpha[2] = 0;
    emit shareButtonsChanged();
    QTimer::singleShot(0, this, [this] {
        for (ShareService s : {ShareService::Twitter, ShareService::Facebook, ShareService::Weibo})
            m_alpha[serviceIndex(s)] = canShare(s) ? 1.0 : 0.0;
        emit shareButtonsChanged();
    });
}

bool QELAboutPage::createPage()
{
    // The page needs both a layer from the finder and the QML engine that layer belongs to.
    QQuickItem* layer = m_layer ? m_layer() : nullptr;
    QQmlEngine* engine = layer ? qmlEngine(layer) : nullptr;
    if (!engine) {
        qCWarning(lcOutreach) << "no screen layer to show the about page in";
        return false;
    }
    const qreal renderScale = screenRenderScale(layer);
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kPageUrl)));
    if (!component.isReady()) {
        qCWarning(lcOutreach).noquote() << "the about page could not be loaded:" << component.errorString();
        return false;
    }
    // The view receives this page and the layer's render scale as initial properties.
    QObject* object = component.createWithInitialProperties(
        {{QStringLiteral("page"), QVariant::fromValue(this)}, {QStringLiteral("renderScale"), renderScale}});
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        qCWarning(lcOutreach).noquote() << "the about page could not be created:" << component.errorString();
        // An object that is not a visual item cannot be placed in the layer, so it is destroyed.
        delete object;
        return false;
    }
    // Visual parent for display, QObject parent so that the layer owns and destroys the view.
    item->setParentItem(layer);
    item->setParent(layer);
    m_page = item;
    return true;
}

void QELAboutPage::setAboutPageShown(bool shown)
{
    // The view is made lazily and remade if it was destroyed; a failed creation still lets the
    // shown state change.
    if (shown && !m_page)
        createPage();
    if (m_shown == shown)
        return;
    m_shown = shown;
    // Hiding closes any open share sheet and clears a pending alert.
    if (!shown) {
        m_shareSheet->cancel();
        m_alert = Alert();
        emit alertChanged();
    }
    emit shownChanged();
}

void QELAboutPage::showAlert(Alert alert)
{
    m_alert = std::move(alert);
    emit alertChanged();
}

void QELAboutPage::alertButtonClicked(int index)
{
    if (!alertShown())
        return;
    // The alert is copied and cleared before its handler runs, so a handler may show a new alert
    // without it being wiped.
    const Alert alert = m_alert;
    m_alert = Alert();
    emit alertChanged();
    if (alert.handler)
        alert.handler(index);
}

void QELAboutPage::share(ShareService service)
{
    // For example, the event name is the service's prefix followed by "_Click".
    record(ShareSheet::eventPrefix(service) + QStringLiteral("_Click"));
    if (canShare(service)) {
        m_shareSheet->open(service);
        return;
    }
    // Posting goes through the web browser: without one there is nothing to post with.
    const QString name = ShareSheet::displayName(service);
    // The alert's parts are title, message, buttons and an empty handler, so "OK" only closes it.
    showAlert({QStringLiteral("No %1 Accounts").arg(name),
               QStringLiteral("There are no %1 accounts configured. You can add or create a %1 account "
                              "in your web browser").arg(name),
               {QStringLiteral("OK")},
               {}});
}

void QELAboutPage::jumpToAPPStore()
{
    record(QStringLiteral("RateMe_Click"));
    showAlert({QStringLiteral("Rate Tavrin Tuner"),
               QStringLiteral("We really appreciate you taking the time to rate or review for Tavrin Tuner. Thank you!!!"),
               {QStringLiteral("Cancel"), QStringLiteral("Rate/Review")},
               [this](int index) {
                   // Button 1 is "Rate/Review"; "Cancel" does nothing.
                   if (index != 1)
                       return;
                   record(QStringLiteral("RateMe_AgreeJump"));
                   if (m_services.urls)
                       openJumpLink(*m_services.urls, m_services.links.storeReview);
               }});
}

QString QELAboutPage::feedbackBody(const QString& model, const QString& systemVersion)
{
    // Model "windows" with version "10" gives "|windows|10|".
    return QStringLiteral("|%1|%2|").arg(model, systemVersion);
}

QUrl QELAboutPage::feedbackUrl() const
{
    // The system's kind and version, as a phone gives its model and system version; never
    // the machine's name.
    const QString body = feedbackBody(QSysInfo::productType(), QSysInfo::productVersion());
    return mailtoUrl(m_services.links.feedbackAddress, QStringLiteral("Tavrin Tuner 1.0 feedback"), body);
}

void QELAboutPage::sendFeedback()
{
    // The mail link counts as sent only when the opener both accepts and opens it; otherwise the
    // home page is opened and a different event is recorded.
    if (m_services.urls && m_services.urls->canOpenUrl(feedbackUrl()) && m_services.urls->openUrl(feedbackUrl())) {
        record(QStringLiteral("Feedback_Click"));
        return;
    }
    // No mail program takes the link: the maker's home page instead.
    record(QStringLiteral("Feedback_Click_Jump"));
    if (m_services.urls)
        m_services.urls->openUrl(QUrl(m_services.links.homePage));
}

void QELAboutPage::showSubscribe()
{
    record(QStringLiteral("Subscribe_Click"));
    QQuickItem* layer = m_layer ? m_layer() : nullptr;
    // Without a follow object or a layer only the click is recorded.
    if (m_follow && layer)
        m_follow->showFollowViewIn(layer);
}

void QELAboutPage::showInputMicInstr()
{
    record(QStringLiteral("InputMicInstr_Open"));
    // Recorded on every call, but the change is signalled only when the instructions were hidden.
    if (!m_inputMicShown) {
        m_inputMicShown = true;
        emit inputMicShownChanged();
    }
}

void QELAboutPage::hideInputMicInstr()
{
    // Signals only on an actual change.
    if (m_inputMicShown) {
        m_inputMicShown = false;
        emit inputMicShownChanged();
    }
}

void QELAboutPage::showInputPurchasePage()
{
    record(QStringLiteral("ClipMicPurchase_Click"));
    showAlert({QStringLiteral("See more about Clip Mic/Adapter"),
               QStringLiteral("Open your web browser to see more details"),
               {QStringLiteral("Cancel"), QStringLiteral("Open")},
               [this](int index) {
                   // Button 1 is "Open"; "Cancel" does nothing.
                   if (index != 1)
                       return;
                   record(QStringLiteral("ClipMicPurchase_AgreeJump"));
                   if (m_services.urls)
                       m_services.urls->openUrl(QUrl(m_services.links.adapterPage));
               }});
}

QStringList QELAboutPage::screenNames()
{
    return {QStringLiteral("about"), QStringLiteral("share"), QStringLiteral("follow")};
}

// Unknown names return false; "about" is accepted and needs no further action.
bool QELAboutPage::showScreen(const QString& name)
{
    if (!screenNames().contains(name))
        return false;
    if (name == QLatin1String("share"))
        tweetMe();
    else if (name == QLatin1String("follow"))
        showSubscribe();
    return true;
}
