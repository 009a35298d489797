// SPDX-License-Identifier: GPL-3.0-or-later
// tunings: lists the preset tunings by family, then the user's custom tunings and favourites,
// read through the shared tuning store exactly as the tuner screen reads them.
#include "Commands.h"

#include "AppHome.h"
#include "BaseUtils.h"
#include "TuningRecord.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstring>

namespace {

void printTuningsHelp(FILE* out)
{
    std::fprintf(out,
                 "Usage: tavrin-tuner tunings [--json] [--home DIR]\n\n"
                 "Lists the preset tunings by family (lowest string first), then the custom tunings\n"
                 "and the favourites kept in the application's home directory. Listing never changes\n"
                 "the user's custom tunings or favourites; on a first run it creates them from the\n"
                 "shipped seeds, as the tuner does.\n\n"
                 "  --json      one JSON document: presets, custom, favorites, stringCounts, home\n"
                 "  --home DIR  use DIR as the application's home directory (its Documents folder\n"
                 "              holds the user files; its Preferences folder the preferences)\n"
                 "  --help      this text\n");
}

QString text(const QVariantMap& record, const char* key) { return record.value(QLatin1String(key)).toString(); }

QJsonArray notes(const QVariantMap& record)
{
    QJsonArray out;
    for (int i = 0; i < TuningRecord::stringCount(record); ++i)
        out.append(TuningRecord::noteName(record, i));
    return out;
}

QJsonObject recordJson(const QVariantMap& record)
{
    QJsonObject o = QJsonObject::fromVariantMap(record);
    o.insert(QStringLiteral("notes"), notes(record));
    return o;
}

QJsonArray sectionsJson(const QVariantList& titles, const QVariantList& sections, const char* titleKey)
{
    QJsonArray out;
    for (int s = 0; s < sections.size(); ++s) {
        QJsonArray rows;
        for (const QVariant& r : sections[s].toList())
            rows.append(recordJson(r.toMap()));
        out.append(QJsonObject{{QLatin1String(titleKey), titles.value(s).toString()}, {QStringLiteral("tunings"), rows}});
    }
    return out;
}

// The preset a favourite names, or nothing when the entry points nowhere.
QVariantMap presetOf(const QVariantList& presets, const QVariantMap& entry)
{
    const QVariantList section = presets.value(entry.value(QStringLiteral("sec")).toInt()).toList();
    return section.value(entry.value(QStringLiteral("row")).toInt()).toMap();
}

void printSections(const QVariantList& titles, const QVariantList& sections)
{
    for (int s = 0; s < sections.size(); ++s) {
        std::printf("  %s\n", qPrintable(titles.value(s).toString()));
        const QVariantList rows = sections[s].toList();
        if (rows.isEmpty())
            std::printf("    (none)\n");
        for (const QVariant& r : rows) {
            const QVariantMap record = r.toMap();
            std::printf("    %-32s %s\n", qPrintable(text(record, "name")), qPrintable(text(record, "desc").trimmed()));
        }
    }
}

} // namespace

int runTunings(int argc, char** argv)
{
    QString error;
    if (!AppHome::takeHomeOption(argc, argv, &error)) {
        std::fprintf(stderr, "tunings: %s\n", qPrintable(error));
        return 2;
    }
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            json = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printTuningsHelp(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "tunings: unknown argument '%s'\n\n", argv[i]);
            printTuningsHelp(stderr);
            return 2;
        }
    }

    QCoreApplication app(argc, argv);
    AppHome::applyApplicationNames();
    // The shared store writes the "version" preference before it seeds anything, so this
    // listing keeps the user's files whatever ran before it.
    BaseUtils& store = BaseUtils::sharedBaseUtils();
    const QVariantList modes = store.modes();
    const QVariantList presets = store.tunings();
    const QVariantList cusModes = store.cusModes();
    const QVariantList cusTunings = store.cusTunings();
    const QVariantList favorites = store.favorites();
    const QVariantList counts = store.strings();
    const QVariantList countDetails = store.stringsDetail();

    if (json) {
        QJsonArray favs;
        for (const QVariant& f : favorites) {
            const QVariantMap entry = f.toMap();
            const QVariantMap preset = presetOf(presets, entry);
            QJsonObject o{{QStringLiteral("sec"), entry.value(QStringLiteral("sec")).toInt()},
                          {QStringLiteral("row"), entry.value(QStringLiteral("row")).toInt()}};
            if (preset.isEmpty()) {
                o.insert(QStringLiteral("missing"), true);
            } else {
                o.insert(QStringLiteral("family"), modes.value(entry.value(QStringLiteral("sec")).toInt()).toString());
                o.insert(QStringLiteral("tuning"), recordJson(preset));
            }
            favs.append(o);
        }
        QJsonArray stringCounts;
        for (int i = 0; i < counts.size(); ++i)
            stringCounts.append(QJsonObject{{QStringLiteral("title"), counts[i].toString()},
                                            {QStringLiteral("detail"), countDetails.value(i).toString()}});
        const QJsonObject doc{{QStringLiteral("home"), AppHome::path()},
                              {QStringLiteral("presets"), sectionsJson(modes, presets, "family")},
                              {QStringLiteral("custom"), sectionsJson(cusModes, cusTunings, "title")},
                              {QStringLiteral("favorites"), favs},
                              {QStringLiteral("stringCounts"), stringCounts}};
        std::fputs(QJsonDocument(doc).toJson(QJsonDocument::Indented).constData(), stdout);
        return 0;
    }

    std::printf("Presets\n");
    printSections(modes, presets);
    std::printf("\nCustom tunings\n");
    if (cusTunings.isEmpty())
        std::printf("  (none)\n");
    printSections(cusModes, cusTunings);
    std::printf("\nFavourites\n");
    if (favorites.isEmpty())
        std::printf("  (none)\n");
    for (const QVariant& f : favorites) {
        const QVariantMap entry = f.toMap();
        const QVariantMap preset = presetOf(presets, entry);
        if (preset.isEmpty()) {
            std::printf("  (no preset at section %d, row %d)\n", entry.value(QStringLiteral("sec")).toInt(),
                        entry.value(QStringLiteral("row")).toInt());
            continue;
        }
        const QString family = modes.value(entry.value(QStringLiteral("sec")).toInt()).toString();
        std::printf("  %-34s %s\n", qPrintable(QStringLiteral("%1 (%2)").arg(text(preset, "name"), family)),
                    qPrintable(text(preset, "desc").trimmed()));
    }
    std::printf("\nHome: %s\n", qPrintable(AppHome::path()));
    return 0;
}
