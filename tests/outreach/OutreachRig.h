// SPDX-License-Identifier: GPL-3.0-or-later
// What the outreach tests hand to the pages: a usage log and the recording link opener.
#pragma once

#include "OutreachServices.h"
#include "TunerServices.h"
#include "UrlOpener.h"

#include <QStringList>

// Every record as one line: "name", "begin:page", "end:page", "view:page", "timed:name",
// "timed-end:name".
struct UsageLog : UsageRecorder {
    QStringList log;
    void event(const QString& name) override { log << name; }
    void event(const QString& name, const QString& label, const QVariantMap&) override { log << name + QLatin1Char('|') + label; }
    void beginPageVisit(const QString& p) override { log << QStringLiteral("begin:") + p; }
    void endPageVisit(const QString& p) override { log << QStringLiteral("end:") + p; }
    void pageView(const QString& p) override { log << QStringLiteral("view:") + p; }
    void trackPageViews(const QString& c, int i) override { log << QStringLiteral("track:%1:%2").arg(c).arg(i); }
    void beginTimedEvent(const QString& n) override { log << QStringLiteral("timed:") + n; }
    void endTimedEvent(const QString& n) override { log << QStringLiteral("timed-end:") + n; }
};

struct OutreachRig {
    UsageLog usage;
    RecordingUrlOpener urls;
    QStringList copied;

    OutreachServices services()
    {
        OutreachServices s;
        s.usage = &usage;
        s.urls = &urls;
        s.copyText = [this](const QString& text) { copied << text; };
        return s;
    }
};
