// SPDX-License-Identifier: GPL-3.0-or-later
// A user's machine for the Customize tab: a temporary home with the real tuning store
// (shipped tables, the custom file seeded in Documents), the screens' collaborators, and
// readers of the custom file as it is on disk.
#pragma once

#include "BaseUtils.h"
#include "DefaultsStore.h"
#include "PropertyList.h"
#include "custom_fakes.h"

#include <QTemporaryDir>

#include <memory>

struct CustomHome {
    QTemporaryDir dir;
    std::unique_ptr<DefaultsStore> defaults;
    std::unique_ptr<BaseUtils> baseUtils;
    std::unique_ptr<BaseUtilsTuningStore> realStore;
    std::unique_ptr<FailingStore> store;
    NotificationCenter center;
    RecordingUsage usage;
    RecordingSheet sheet;
    FixedTuner tuner;
    QList<QVariantMap> storeChanges;    // "kTuningStoreChanged" as posted
    QList<QVariantMap> modeChanges;     // "kTuningModeChanged" as posted

    CustomHome()
    {
        defaults = std::make_unique<DefaultsStore>(dir.filePath(QStringLiteral("defaults.ini")));
        BaseUtils::prepareDefaults(*defaults);
        baseUtils = std::make_unique<BaseUtils>(*defaults, dir.path());
        baseUtils->loadPList();
        realStore = std::make_unique<BaseUtilsTuningStore>(*baseUtils);
        store = std::make_unique<FailingStore>(*realStore);
        center.addObserver(&center, QString::fromLatin1(TuningNotifications::kTuningStoreChanged),
                           [this](const QVariantMap& info) { storeChanges.append(info); });
        center.addObserver(&center, QString::fromLatin1(TuningNotifications::kTuningModeChanged),
                           [this](const QVariantMap& info) { modeChanges.append(info); });
    }

    TuningScreenServices services()
    {
        TuningScreenServices s;
        s.store = store.get();
        s.notifications = &center;
        s.usage = &usage;
        s.sheet = &sheet;
        s.tuner = &tuner;
        return s;
    }

    QString cusPath() const { return baseUtils->customizePath(); }

    // The custom tunings as the file holds them now.
    QVariantList fileTunings() const
    {
        return PropertyList::read(cusPath()).toMap().value(QStringLiteral("tunings")).toList().value(0).toList();
    }
    QStringList fileNames() const
    {
        QStringList names;
        for (const QVariant& r : fileTunings())
            names.append(r.toMap().value(QStringLiteral("name")).toString());
        return names;
    }
    // Writes these tunings as the custom store.
    void writeTunings(const QVariantList& tunings)
    {
        QVariantMap table = PropertyList::read(QStringLiteral(":/tables/CustomizeTable.plist")).toMap();
        table[QStringLiteral("tunings")] = QVariantList{tunings};
        PropertyList::write(cusPath(), table);
    }
};

// A tuning record as the store keeps it.
inline QVariantMap tuningRecord(const QString& name, const QString& note, const QString& oct,
                                const QString& strings, const QString& desc = QString())
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("desc"), desc},
            {QStringLiteral("stringbg"), QStringLiteral("1")},
            {QStringLiteral("note"), note},
            {QStringLiteral("oct"), oct},
            {QStringLiteral("strings"), strings}};
}
