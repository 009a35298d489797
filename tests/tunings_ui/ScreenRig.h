// SPDX-License-Identifier: GPL-3.0-or-later
// A tuning store in a temporary home (the shipped tables, the seeded user files), a private
// notification centre that keeps what is posted, and a usage log: what the tuning screens'
// tests hand to the controllers.
#pragma once

#include "BaseUtils.h"
#include "DefaultsStore.h"
#include "NotificationCenter.h"
#include "PropertyList.h"
#include "TuningScreenServices.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Every record as one line: "name", "name|label|key=value", "begin:page", "end:page", "view:page".
struct UsageLog : UsageRecorder {
    QStringList log;
    void event(const QString& name) override { log << name; }
    void event(const QString& name, const QString& label, const QVariantMap& params) override
    {
        QStringList kv;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            kv << it.key() + QLatin1Char('=') + it.value().toString();
        log << name + QLatin1Char('|') + label + QLatin1Char('|') + kv.join(QLatin1Char(','));
    }
    void beginPageVisit(const QString& p) override { log << QStringLiteral("begin:") + p; }
    void endPageVisit(const QString& p) override { log << QStringLiteral("end:") + p; }
    void pageView(const QString& p) override { log << QStringLiteral("view:") + p; }
    void trackPageViews(const QString& c, int i) override { log << QStringLiteral("track:%1:%2").arg(c).arg(i); }
};

struct Posted {
    QString name;
    QVariantMap info;
};

struct ScreenRig {
    QTemporaryDir home;
    std::unique_ptr<DefaultsStore> defaults;
    std::unique_ptr<BaseUtils> base;
    std::unique_ptr<BaseUtilsTuningStore> store;
    NotificationCenter center;
    UsageLog usage;
    QList<Posted> posted;
    QObject receiver;

    ScreenRig()
    {
        defaults = std::make_unique<DefaultsStore>(home.filePath(QStringLiteral("prefs.ini")));
        BaseUtils::prepareDefaults(*defaults);
        base = std::make_unique<BaseUtils>(*defaults, home.path());
        base->loadPList();
        store = std::make_unique<BaseUtilsTuningStore>(*base);
        for (const char* name : {"kTuningModeChanged", "kTuningStoreChanged"}) {
            const QString n = QString::fromLatin1(name);
            center.addObserver(&receiver, n, [this, n](const QVariantMap& info) { posted.append({n, info}); });
        }
    }

    TuningScreenServices services()
    {
        TuningScreenServices s;
        s.store = store.get();
        s.notifications = &center;
        s.usage = &usage;
        return s;
    }

    // Replaces the favourites (entries given as {sec, row} pairs, or whole maps).
    void setFavorites(const QVariantList& entries)
    {
        QVariantMap table = store->favoriteData();
        table[QStringLiteral("favorites")] = entries;
        store->saveFavoriteData(table);
    }

    // The favourites as the file on disk holds them: "sec:row" each.
    QStringList favoritesOnDisk() const
    {
        const QVariant table = PropertyList::read(base->favoritePath());
        QStringList out;
        for (const QVariant& e : table.toMap().value(QStringLiteral("favorites")).toList())
            out << QStringLiteral("%1:%2").arg(e.toMap().value(QStringLiteral("sec")).toInt())
                       .arg(e.toMap().value(QStringLiteral("row")).toInt());
        return out;
    }
};

inline QVariantMap fav(int sec, int row)
{
    return {{QStringLiteral("sec"), sec}, {QStringLiteral("row"), row}};
}
