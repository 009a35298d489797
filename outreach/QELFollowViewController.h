// SPDX-License-Identifier: GPL-3.0-or-later
// The follow page's controller: the pop-in, the move while the address is edited, the two
// follow buttons, the mailing-list subscription with its result message, and the fade-out.
// The view (FollowPage.qml) binds to the properties and animates their changes.
#pragma once

#include "ChimpKit.h"
#include "OutreachServices.h"
#include "ProgressOverlay.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QELFollowViewController final : public QObject, public ChimpKitDelegate {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by QELFollow")

    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged FINAL)
    // The panel's centre in the host view: cpoint at rest, cpointOffset while editing.
    Q_PROPERTY(QPointF center READ center NOTIFY centerChanged FINAL)
    Q_PROPERTY(qreal panelScale READ panelScale NOTIFY popChanged FINAL)
    Q_PROPERTY(qreal panelOpacity READ panelOpacity NOTIFY popChanged FINAL)
    // Whether a change of scale or opacity is animated (the pop-in's first set is not).
    Q_PROPERTY(bool animatePop READ animatePop NOTIFY popChanged FINAL)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged FINAL)
    // A short line under the field: the address is not valid, or subscribing is not set up.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged FINAL)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged FINAL)
    Q_PROPERTY(ProgressOverlay* HUD READ hud NOTIFY hudChanged FINAL)

public:
    static constexpr QPointF kCpoint{160, 240};
    static constexpr QPointF kCpointOffset{160, 140};
    static constexpr int kPopStageMs = 200;     // each stage of the pop-in, and the fade-out
    static constexpr int kMessageWaitMs = 3000; // how long a result stays (at least 1 s)
    static constexpr int kMaxAddressLength = 254;

    explicit QELFollowViewController(const OutreachServices& services, QObject* parent = nullptr);
    ~QELFollowViewController() override;

    QString email() const { return m_email; }
    void setEmail(const QString& email);
    QPointF center() const { return m_center; }
    qreal panelScale() const { return m_scale; }
    qreal panelOpacity() const { return m_opacity; }
    bool animatePop() const { return m_animatePop; }
    bool editing() const { return m_editing; }
    bool closing() const { return m_closing; }
    QString notice() const { return m_notice; }
    bool sending() const { return m_client && m_client->isRunning(); }
    ProgressOverlay* hud() const { return m_hud; }
    // The scales the pop-in has passed through, in order (for tests and the state dump).
    const QList<qreal>& popStages() const { return m_popStages; }

    // The pop-in: scale 0.01 and clear at once, then 1.1 and opaque, 0.9, 1.0; the field is
    // asked for the input focus as the last stage starts (focusEmailRequested()).
    void present();
    void viewWillAppear();

    Q_INVOKABLE void sendRequest();
    Q_INVOKABLE void exit();
    Q_INVOKABLE void follow();
    Q_INVOKABLE void linkToFacebook();
    Q_INVOKABLE bool textFieldShouldBeginEditing();
    Q_INVOKABLE void textFieldDidEndEditing();
    // The return key: sends, unless the field is empty (then the key is refused: false).
    Q_INVOKABLE bool textFieldShouldReturn();
    // A tap on the backdrop: the field gives up the focus.
    Q_INVOKABLE void backdropTapped();

    void ckRequestSucceeded(ChimpKit* client) override;
    void ckRequestFailed(ChimpKit* client, const QString& error) override;

    // The checked form of an address: trimmed, one '@' with text before it, a dotted domain
    // of letters, digits and hyphens, no spaces or control characters, at most 254
    // characters. Empty when the address fails.
    static QString checkedAddress(const QString& text);

signals:
    void emailChanged();
    void centerChanged();
    void popChanged();
    void editingChanged();
    void noticeChanged();
    void sendingChanged();
    void hudChanged();
    void focusEmailRequested();
    void blurEmailRequested();
    // The fade-out has ended: the presenter removes the view and lets go of the page.
    void closed();

private:
    void setPop(qreal scale, qreal opacity, bool animate);
    void setCenter(QPointF center);
    void setNotice(const QString& notice);
    void showMessage(const QString& image, const QString& text);
    void hideMessage();
    void hudWasHidden();
    void record(const QString& event);

    OutreachServices m_services;
    QString m_email;
    QPointF m_center = kCpoint;
    qreal m_scale = 1.0;
    qreal m_opacity = 1.0;
    bool m_animatePop = false;
    bool m_editing = false;
    bool m_closing = false;
    bool m_visitOpen = false;
    QString m_notice;
    QList<qreal> m_popStages;
    QTimer m_stageTimer;
    int m_stage = 0;
    QPointer<ChimpKit> m_client;
    ProgressOverlay* m_hud = nullptr;
};
