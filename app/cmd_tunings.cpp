// SPDX-License-Identifier: GPL-3.0-or-later
// tunings: lists the preset tunings by family, then the user's custom tunings and favourites,
// read through the shared tuning store exactly as the tuner screen reads them.
#include "Commands.h"

#include "AppHome.h"
#include "BaseUtils.h"
#include "TuningCatalogue.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstring>

namespace {

// Writes the usage text to the stream it is given: stdout when --help is asked for, stderr just
// before the usage-error exit with status 2.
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

// The notes of a usable tuning ("E2", "A2", ...), lowest string first.
QJsonArray notes(const TuningEntry& entry)
{
    QJsonArray out;
    // A null tuning leaves the array empty, so an unusable entry still gets a "notes" key, only
    // with no notes in it.
    if (entry.tuning) {
        for (const TuningString& s : entry.tuning->strings)
            out.append(s.name());
    }
    return out;
}

// The stored record as it is, with its notes, or why it cannot be used.
QJsonObject recordJson(const QVariant& record, const TuningEntry& entry)
{
    // Every key of the stored record is copied through unchanged, and insert replaces any stored
    // "notes" key with the computed one. Only unusable entries get usable=false and the reason;
    // usable ones carry no "usable" or "why" key at all.
    QJsonObject o = QJsonObject::fromVariantMap(record.toMap());
    o.insert(QStringLiteral("notes"), notes(entry));
    if (!entry.isUsable()) {
        o.insert(QStringLiteral("usable"), false);
        o.insert(QStringLiteral("why"), entry.why);
    }
    return o;
}

// Pairs the raw stored list with the parsed sections by position: section s takes stored[s], and
// its row r takes record r of that list. value() yields an empty QVariant past the end, so a row
// with no stored record comes out as just its notes, and stored records beyond the parsed rows are
// not shown. titleKey names the title field: "family" for presets, "title" for custom sections.
QJsonArray sectionsJson(const QVariantList& stored, const QList<TuningSection>& sections, const char* titleKey)
{
    QJsonArray out;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        const QVariantList records = stored.value(s).toList();
        QJsonArray rows;
        for (qsizetype r = 0; r < sections[s].rows.size(); ++r)
            rows.append(recordJson(records.value(r), sections[s].rows[r]));
        out.append(QJsonObject{{QLatin1String(titleKey), sections[s].title}, {QStringLiteral("tunings"), rows}});
    }
    return out;
}

void printSections(const QList<TuningSection>& sections)
{
    for (const TuningSection& section : sections) {
        // Titles are indented two spaces and rows four. The label is padded to 32 columns so the
        // notes line up, and an unusable row shows its reason where the notes would go.
        std::printf("  %s\n", qPrintable(section.title));
        if (section.rows.isEmpty())
            std::printf("    (none)\n");
        for (const TuningEntry& entry : section.rows) {
            const QString shown = entry.tuning ? entry.tuning->notesText()
                                               : QStringLiteral("(not usable: %1)").arg(entry.why);
            std::printf("    %-32s %s\n", qPrintable(entry.label), qPrintable(shown));
        }
    }
}

} // namespace

int runTunings(int argc, char** argv)
{
    QString error;
    // The loop below rejects every argument except --json, --help and -h, so the home option has
    // to be taken out of the arguments first. The command returns 2 for a bad home option or
    // argument, 1 when the home cannot be used, and 0 otherwise.
    if (!AppHome::takeHomeOption(argc, argv, &error)) {
        std::fprintf(stderr, "tunings: %s\n", qPrintable(error));
        return 2;
    }
    bool json = false;
    // --json may appear any number of times. --help or -h anywhere stops at once with status 0,
    // even after --json, and the first other argument stops with status 2.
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

    // The application object is created only once the arguments are known to be valid, so help and
    // usage errors need no Qt setup.
    QCoreApplication app(argc, argv);
    AppHome::applyApplicationNames();
    // A home that cannot be used ends the command with status 1 before the store is read.
    if (QString problem; !AppHome::ensureUsable(&problem)) {
        std::fprintf(stderr, "tunings: %s\n", qPrintable(problem));
        return 1;
    }
    // The shared store writes the "version" preference before it seeds anything, so this
    // listing keeps the user's files whatever ran before it.
    BaseUtils& store = BaseUtils::sharedBaseUtils();
    // Everything is read once, up front; presets serves both the listing and the lookup of
    // favourites by section and row.
    const QList<TuningSection> presets = store.presetSections();
    // These are the raw custom records; sectionsJson matches them to the parsed custom sections by
    // position.
    const QVariantList cusTunings = store.cusTunings();
    const QList<TuningSection> custom = store.customSections();
    const QList<FavoriteEntry> favorites = store.favoriteEntries();
    // Titles and details are paired by index, and a details list shorter than the titles gives an
    // empty detail.
    const QVariantList counts = store.strings();
    const QVariantList countDetails = store.stringsDetail();
    // Resolves a favourite's section and row into presets; it is dereferenced below only after
    // isUsable() holds.
    auto presetAt = [&](const FavoriteEntry& f) { return TuningCatalogue::entryAt(presets, f.preset); };

    if (json) {
        QJsonArray favs;
        for (const FavoriteEntry& f : favorites) {
            QJsonObject o;
            // An unusable favourite is reported by its position in the stored list and its reason,
            // with no section or row.
            if (!f.isUsable()) {
                o = {{QStringLiteral("index"), f.storedIndex},
                     {QStringLiteral("missing"), true},
                     {QStringLiteral("why"), f.why}};
            } else {
                // The tuning record is looked up by the same section and row in the stored preset
                // table and shown with the notes of the parsed preset.
                o = {{QStringLiteral("sec"), f.preset.section},
                     {QStringLiteral("row"), f.preset.row},
                     {QStringLiteral("family"), presets[f.preset.section].title},
                     {QStringLiteral("tuning"), recordJson(store.tunings().value(f.preset.section).toList().value(f.preset.row),
                                                           *presetAt(f))}};
            }
            favs.append(o);
        }
        QJsonArray stringCounts;
        for (int i = 0; i < counts.size(); ++i)
            stringCounts.append(QJsonObject{{QStringLiteral("title"), counts[i].toString()},
                                            {QStringLiteral("detail"), countDetails.value(i).toString()}});
        // QJsonObject keeps its keys sorted, so the output lists custom, favorites, home, presets
        // and stringCounts in that order, however they are written here.
        const QJsonObject doc{{QStringLiteral("home"), AppHome::path()},
                              {QStringLiteral("presets"), sectionsJson(store.tunings(), presets, "family")},
                              {QStringLiteral("custom"), sectionsJson(cusTunings, custom, "title")},
                              {QStringLiteral("favorites"), favs},
                              {QStringLiteral("stringCounts"), stringCounts}};
        // The write is not checked here; main turns an output that cannot be finished into
        // kExitFailed through finished().
        std::fputs(QJsonDocument(doc).toJson(QJsonDocument::Indented).constData(), stdout);
        return 0;
    }

    std::printf("Presets\n");
    printSections(presets);
    std::printf("\nCustom tunings\n");
    // This "(none)" covers a store with no custom sections at all; an empty section prints its own
    // "(none)" through printSections.
    if (custom.isEmpty())
        std::printf("  (none)\n");
    printSections(custom);
    std::printf("\nFavourites\n");
    if (favorites.isEmpty())
        std::printf("  (none)\n");
    // Each favourite shows as "label (family)" padded to 34 columns. Unusable favourites are
    // listed as ignored, with their stored index, rather than skipped.
    for (const FavoriteEntry& f : favorites) {
        if (!f.isUsable()) {
            std::printf("  (ignored: entry %d: %s)\n", f.storedIndex, qPrintable(f.why));
            continue;
        }
        const TuningEntry& preset = *presetAt(f);
        const QString family = presets[f.preset.section].title;
        const QString shown = preset.tuning ? preset.tuning->notesText()
                                            : QStringLiteral("(not usable: %1)").arg(preset.why);
        std::printf("  %-34s %s\n", qPrintable(QStringLiteral("%1 (%2)").arg(preset.label, family)),
                    qPrintable(shown));
    }
    std::printf("\nHome: %s\n", qPrintable(AppHome::path()));
    return 0;
}
