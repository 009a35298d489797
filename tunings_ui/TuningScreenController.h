// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every screen on a tuning tab's navigation stack: the appearance hooks the stack
// calls and the way back to the stack that holds the screen.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "TuningScreenServices.h"

class TuningNavigationController;

class TuningScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a screen is made by its navigation stack")

    Q_PROPERTY(QString title READ title NOTIFY titleChanged FINAL)

public:
    explicit TuningScreenController(const TuningScreenServices& services, QObject* parent = nullptr);

    QString title() const { return m_title; }

    // Called by the navigation stack: before the screen shows (on push, on returning to it by
    // a pop, on each presentation of the sheet or switch to its tab), once it shows, and
    // before it goes out of sight. Overrides call the base.
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}

    // The stack holding this screen (set by the stack when the screen is pushed or made root).
    TuningNavigationController* navigationController() const { return m_navigation; }
    void setNavigationController(TuningNavigationController* navigation) { m_navigation = navigation; }

    const TuningScreenServices& services() const { return m_services; }

signals:
    void titleChanged();

protected:
    void setTitle(const QString& title);
    // Usage recording; silent when no recorder was given.
    void recordEvent(const QString& name);
    void recordEvent(const QString& name, const QString& label, const QVariantMap& params);
    void beginPageVisit(const QString& page);
    void endPageVisit(const QString& page);

private:
    TuningScreenServices m_services;
    TuningNavigationController* m_navigation = nullptr;
    QString m_title;
};
