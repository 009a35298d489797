// SPDX-License-Identifier: GPL-3.0-or-later
#include "TuningScreenController.h"

TuningScreenController::TuningScreenController(const TuningScreenServices& services, QObject* parent)
    : QObject(parent), m_services(services)
{
}

void TuningScreenController::setTitle(const QString& title)
{
    // Emits only on a real change.
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
}

void TuningScreenController::recordEvent(const QString& name)
{
    // Each usage call does nothing when no recorder was provided.
    if (m_services.usage)
        m_services.usage->event(name);
}

void TuningScreenController::recordEvent(const QString& name, const QString& label, const QVariantMap& params)
{
    if (m_services.usage)
        m_services.usage->event(name, label, params);
}

void TuningScreenController::beginPageVisit(const QString& page)
{
    // The list controllers pair this call with endPageVisit in their appear and disappear hooks.
    if (m_services.usage)
        m_services.usage->beginPageVisit(page);
}

void TuningScreenController::endPageVisit(const QString& page)
{
    if (m_services.usage)
        m_services.usage->endPageVisit(page);
}
