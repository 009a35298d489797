// SPDX-License-Identifier: GPL-3.0-or-later
#include "QELFollowViewController.h"

#include "OutreachLog.h"
#include "TunerServices.h"
#include "UrlOpener.h"

#include <QUrl>

namespace {

const QString kPage = QStringLiteral("FollowPage");

bool isDomainLabel(QStringView label)
{
    // A label has 1 to 63 characters and no hyphen at either end: "mail-1" passes, while "-mail"
    // and "" fail, so "a..b" fails on its empty middle label.
    if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-')
        return false;
    for (QChar c : label) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

QELFollowViewController::QELFollowViewController(const OutreachServices& services, QObject* parent)
    : QObject(parent), m_services(services)
{
    m_stageTimer.setSingleShot(true);
    // This one single-shot timer drives both the pop-in and the fade-out. Each pop-in stage
    // restarts it. Once exit() has set m_closing, the next timeout ends the fade-out with
    // closed().
    connect(&m_stageTimer, &QTimer::timeout, this, [this] {
        if (m_closing) {
            emit closed();
            return;
        }
        // Trace: present() snaps to 0.01 at stage 0, and after 0 ms stage 1 sets 1.1 and opaque.
        // After 200 ms stage 2 sets 0.9, and after another 200 ms stage 3 sets 1.0 and asks for
        // the focus. The timer is not restarted after stage 3, so the pop-in stops there.
        ++m_stage;
        if (m_stage == 1) {
            setPop(1.1, 1.0, true);
            m_stageTimer.start(kPopStageMs);
        } else if (m_stage == 2) {
            setPop(0.9, 1.0, true);
            m_stageTimer.start(kPopStageMs);
        } else if (m_stage == 3) {
            setPop(1.0, 1.0, true);
            emit focusEmailRequested();
        }
    });
    // Set during construction without noticeChanged, so the view reads the notice when it first
    // binds.
    if (!m_services.subscribe.isSetUp())
        m_notice = QStringLiteral("Subscribing is not set up in this copy of Tavrin Tuner.");
}

QELFollowViewController::~QELFollowViewController()
{
    // As in exit(), a controller that goes away hears nothing more from a running subscription. A
    // visit still open is also ended, so each beginPageVisit has its end.
    if (m_client)
        m_client->detach();
    if (m_visitOpen && m_services.usage)
        m_services.usage->endPageVisit(kPage);
}

void QELFollowViewController::setEmail(const QString& email)
{
    if (m_email == email)
        return;
    m_email = email;
    emit emailChanged();
}

void QELFollowViewController::setPop(qreal scale, qreal opacity, bool animate)
{
    m_scale = scale;
    m_opacity = opacity;
    // popChanged is emitted even when the values repeat, so the view sees every stage. animatePop
    // tells the view whether to animate to the new scale and opacity or jump to them.
    m_animatePop = animate;
    if (!m_closing)
        m_popStages.append(scale);
    emit popChanged();
}

void QELFollowViewController::setCenter(QPointF center)
{
    if (m_center == center)
        return;
    m_center = center;
    emit centerChanged();
}

void QELFollowViewController::setNotice(const QString& notice)
{
    if (m_notice == notice)
        return;
    m_notice = notice;
    emit noticeChanged();
}

void QELFollowViewController::record(const QString& event)
{
    if (m_services.usage)
        m_services.usage->event(event);
}

void QELFollowViewController::present()
{
    // present() clears m_closing and the recorded stages, so the controller can pop in again. The
    // first set is not animated, which places the page small and clear at once.
    m_closing = false;
    m_stage = 0;
    m_popStages.clear();
    setPop(0.01, 0.0, false);
    // The first stage starts on the next turn, so the view has drawn the small, clear page.
    m_stageTimer.start(0);
}

void QELFollowViewController::viewWillAppear()
{
    // A visit opens at most once until exit() closes it. Nothing is recorded without usage
    // services.
    if (!m_services.usage || m_visitOpen)
        return;
    m_services.usage->beginPageVisit(kPage);
    m_services.usage->pageView(kPage);
    m_visitOpen = true;
}

bool QELFollowViewController::textFieldShouldBeginEditing()
{
    if (!m_editing) {
        m_editing = true;
        emit editingChanged();
    }
    // While the address is edited the panel's centre moves from (160, 240) to (160, 140), 100
    // points up. Ending the edit moves it back.
    setCenter(kCpointOffset);
    return true;
}

void QELFollowViewController::textFieldDidEndEditing()
{
    if (m_editing) {
        m_editing = false;
        emit editingChanged();
    }
    setCenter(kCpoint);
}

void QELFollowViewController::backdropTapped()
{
    emit blurEmailRequested();
    // The editing state and the centre are reset here directly, whether or not the field also
    // reports the end of its editing.
    textFieldDidEndEditing();
}

QString QELFollowViewController::checkedAddress(const QString& text)
{
    const QString address = text.trimmed();
    if (address.isEmpty() || address.size() > kMaxAddressLength || address.count(QLatin1Char('@')) != 1)
        return QString();
    for (QChar c : address) {
        // Format characters, such as zero-width ones, are rejected along with spaces and control
        // characters, because they would not show in the field.
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return QString();
    }
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    const QStringView local = QStringView(address).left(at);
    const QStringView domain = QStringView(address).mid(at + 1);
    // The local part may have at most 64 characters. Apart from spaces and control and format
    // characters, its characters are not checked.
    if (local.isEmpty() || local.size() > 64 || !domain.contains(u'.'))
        return QString();
    for (QStringView label : domain.split(u'.')) {
        if (!isDomainLabel(label))
            return QString();
    }
    return address;
}

bool QELFollowViewController::textFieldShouldReturn()
{
    if (m_email.isEmpty())
        return false;
    // sending() is true only while a current client exists and reports that it is running.
    if (sending())
        return false;  // one subscription at a time: a second send while one runs is ignored
    if (!m_services.subscribe.isSetUp()) {
        setNotice(QStringLiteral("Subscribing is not set up in this copy of Tavrin Tuner."));
        return false;
    }
    // The trimmed, checked address is what gets sent. m_email keeps the text as it was typed.
    const QString address = checkedAddress(m_email);
    if (address.isEmpty()) {
        setNotice(QStringLiteral("Please enter a valid e-mail address."));
        return false;
    }
    setNotice(QString());
    record(QStringLiteral("Subscribe_Send"));
    // The timeout is set on the class, not on a client, and before the new client is made.
    ChimpKit::setTimeout(m_services.subscribeTimeoutSeconds);
    const SubscribeConfig& config = m_services.subscribe;
    // The client is a child of this controller. m_client is a QPointer, so it reads null once the
    // client is deleted.
    auto* client = new ChimpKit(this, config.apiKey, m_services.http, {config.hostOverride, config.trustedCaFile});
    m_client = client;
    const QVariantMap params{
        {QStringLiteral("id"), config.listId},
        {QStringLiteral("email_address"), address},
        {QStringLiteral("double_optin"), QStringLiteral("true")},
        {QStringLiteral("update_existing"), QStringLiteral("true")},
        {QStringLiteral("merge_vars"), QVariantMap{{QStringLiteral("FNAME"), QString()}, {QStringLiteral("LNAME"), QString()}}},
    };
    client->callApiMethod(QStringLiteral("listSubscribe"), params);
    // Emitted after the call, so sending() can already report the running request.
    emit sendingChanged();
    emit blurEmailRequested();
    textFieldDidEndEditing();
    return true;
}

void QELFollowViewController::sendRequest()
{
    textFieldShouldReturn();
}

void QELFollowViewController::ckRequestSucceeded(ChimpKit* client)
{
    // Results from a client that is no longer current, because it was detached or replaced, are
    // dropped.
    if (client != m_client)
        return;
    // m_client is cleared before sendingChanged, so the view reads sending as false.
    m_client = nullptr;
    emit sendingChanged();
    const int status = client->responseStatusCode();
    qCInfo(lcOutreach, "HTTP Status Code: %d", status);
    qCDebug(lcOutreach).noquote() << "Response String:" << client->responseString().left(200);
    hideMessage();
    // Only the service's own success answer counts: a 200 whose body is "true". Any other
    // status, an error object, an empty or foreign page (a captive portal) is a failure.
    if (status == 200 && client->responseString().trimmed() == QLatin1String("true")) {
        record(QStringLiteral("Subscribe_Done"));
        showMessage(QStringLiteral("37x-Checkmark.png"), QStringLiteral("Done"));
        // The field is cleared only on success, so after a failure the user can send the same
        // address again.
        setEmail(QString());
    } else {
        record(QStringLiteral("Subscribe_Failed"));
        showMessage(QString(), QStringLiteral("Oops, Error Occurred."));
    }
}

void QELFollowViewController::ckRequestFailed(ChimpKit* client, const QString& error)
{
    if (client != m_client)
        return;
    m_client = nullptr;
    emit sendingChanged();
    record(QStringLiteral("Subscribe_NetworkError"));
    qCWarning(lcOutreach).noquote() << "Response Error:" << error;
    hideMessage();
    showMessage(QString(), QStringLiteral("Request Failed"));
}

void QELFollowViewController::showMessage(const QString& image, const QString& text)
{
    // Only one message is shown at a time: the overlay already on screen is dropped first.
    hideMessage();
    auto* hud = new ProgressOverlay(this);
    hud->setImageName(image);
    hud->setText(text);
    // A result stays for kMessageWaitMs (3000 ms) and is shown for at least 1 s.
    hud->setMinShowTime(1.0);
    connect(hud, &ProgressOverlay::hidden, this, &QELFollowViewController::hudWasHidden);
    m_hud = hud;
    emit hudChanged();
    hud->showWhileWaiting(kMessageWaitMs);
}

void QELFollowViewController::hideMessage()
{
    if (!m_hud)
        return;
    // The overlay is disconnected so its hidden signal cannot call back here. It is deleted later
    // because this can run inside that same signal, through hudWasHidden().
    m_hud->disconnect(this);
    m_hud->deleteLater();
    m_hud = nullptr;
    emit hudChanged();
}

void QELFollowViewController::hudWasHidden()
{
    // Only the current overlay's hidden signal clears m_hud.
    if (sender() == m_hud)
        hideMessage();
}

void QELFollowViewController::follow()
{
    record(QStringLiteral("TwitterPage_Jump"));
    if (m_services.urls)
        m_services.urls->openUrl(QUrl(m_services.links.twitterPage));
}

void QELFollowViewController::linkToFacebook()
{
    record(QStringLiteral("FacebookPage_Jump"));
    if (m_services.urls)
        m_services.urls->openUrl(QUrl(m_services.links.facebookPage));
}

void QELFollowViewController::exit()
{
    // A second exit during the fade-out does nothing.
    if (m_closing)
        return;
    // A page that goes away hears nothing more of its subscription.
    if (m_client) {
        m_client->detach();
        m_client = nullptr;
        emit sendingChanged();
    }
    emit blurEmailRequested();
    if (m_visitOpen && m_services.usage)
        m_services.usage->endPageVisit(kPage);
    // The visit is marked closed here, so the destructor does not end it again.
    m_visitOpen = false;
    m_closing = true;
    // Stopping the timer cuts off any pop-in stage still to come. Only the opacity fades, animated
    // to 0, and the scale stays where it was. After kPopStageMs the timeout sees m_closing and
    // emits closed().
    m_stageTimer.stop();
    m_opacity = 0.0;
    m_animatePop = true;
    emit popChanged();
    m_stageTimer.start(kPopStageMs);
}
