// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-ins for the Customize tab's collaborators: a usage recorder that keeps what it was
// told, a sheet and a tuner that only record, a store whose saves can be made to fail, and a
// navigation stack over the custom list.
#pragma once

#include "NotificationCenter.h"
#include "QELCustomViewController.h"
#include "TuningNavigationController.h"
#include "TuningScreenServices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class RecordingUsage final : public UsageRecorder {
public:
    struct Entry {
        QString kind;  // "event", "begin", "end"
        QString name;
        QString label;
        QVariantMap params;
    };
    void event(const QString& name) override { entries.append({QStringLiteral("event"), name, {}, {}}); }
    void event(const QString& name, const QString& label, const QVariantMap& params) override
    {
        entries.append({QStringLiteral("event"), name, label, params});
    }
    void beginPageVisit(const QString& page) override { entries.append({QStringLiteral("begin"), page, {}, {}}); }
    void endPageVisit(const QString& page) override { entries.append({QStringLiteral("end"), page, {}, {}}); }
    void pageView(const QString&) override {}
    void trackPageViews(const QString&, int) override {}

    // "begin:CustomPage", "event:CustomPage_Enter", ...
    QStringList names() const
    {
        QStringList out;
        for (const Entry& e : entries)
            out.append(e.kind + QLatin1Char(':') + e.name);
        return out;
    }
    QList<Entry> entries;
};

class RecordingSheet final : public TuningSheet {
public:
    void dismissTuningScreens() override { ++dismissed; }
    int dismissed = 0;
};

class FixedTuner final : public TuningSelectionSource {
public:
    TuningTab currentTab() const override { return tab; }
    TuningIndexPath currentTuningMode() const override { return path; }
    TuningTab tab = TuningTab::Preset;
    TuningIndexPath path;
};

// Passes everything to a real store; saves fail while `failSaves` is set, leaving the file.
class FailingStore final : public TuningStore {
public:
    explicit FailingStore(TuningStore& real) : m_real(real) {}
    QList<TuningSection> presetSections() const override { return m_real.presetSections(); }
    QList<TuningSection> customSections() override { return m_real.customSections(); }
    QList<FavoriteEntry> favoriteEntries() override { return m_real.favoriteEntries(); }
    QVariantList strings() const override { return m_real.strings(); }
    QVariantList stringsDetail() const override { return m_real.stringsDetail(); }
    QVariantMap customizeData() override { return m_real.customizeData(); }
    QVariantMap favoriteData() override { return m_real.favoriteData(); }
    bool saveCustomizeData(const QVariantMap& table) override
    {
        return !failSaves && m_real.saveCustomizeData(table);
    }
    bool saveFavoriteData(const QVariantMap& table) override
    {
        return !failSaves && m_real.saveFavoriteData(table);
    }
    bool failSaves = false;

private:
    TuningStore& m_real;
};

// The Customize tab's stack with the custom list at its root.
class CustomStack final : public TuningNavigationController {
public:
    explicit CustomStack(const TuningScreenServices& services)
        : TuningNavigationController(QStringLiteral("Customize"), QStringLiteral("Cancel"))
    {
        setRoot(new QELCustomViewController(services), QELCustomViewController::pageUrl());
    }
    QELCustomViewController* list() const { return static_cast<QELCustomViewController*>(stController()); }
};
