// SPDX-License-Identifier: GPL-3.0-or-later
#include "TuningCatalogue.h"

#include "StoredValue.h"

#include <climits>

namespace TuningCatalogue {

QString displayText(const QString& text)
{
    // Cut first, so a huge stored text costs no more than a short one.
    QString shown = text.left(kMaxLabelLength + 64).trimmed();
    if (shown.size() > kMaxLabelLength)
        shown = shown.left(kMaxLabelLength - 1).trimmed() + QChar(0x2026);
    return shown;
}

TuningEntry decodeEntry(const QVariant& record)
{
    TuningEntry entry;
    // A non-dictionary gives an entry with only why set: no label and no tuning.
    if (record.typeId() != QMetaType::QVariantMap) {
        entry.why = QStringLiteral("not a tuning record");
        return entry;
    }
    const QVariantMap map = record.toMap();
    // The label comes from "name" even when the record fails, so a broken row can still be shown
    // by name.
    entry.label = displayText(StoredValue::boundedText(map.value(QStringLiteral("name")), kMaxLabelLength + 64));
    entry.tuning = Tuning::fromRecord(map, &entry.why);
    // why is cleared on success, so only failing entries carry a reason.
    if (entry.tuning)
        entry.why.clear();
    return entry;
}

QList<TuningSection> decodeSections(const QVariantList& titles, const QVariantList& sections)
{
    QList<TuningSection> out;
    // One section is produced per element of sections. Past the end of titles, value(s) is invalid
    // and boundedText gives an empty title.
    out.reserve(sections.size());
    for (qsizetype s = 0; s < sections.size(); ++s) {
        TuningSection section;
        section.title = displayText(StoredValue::boundedText(titles.value(s), kMaxLabelLength + 64));
        // A section that is not a list keeps its title but gets no rows.
        if (sections[s].typeId() == QMetaType::QVariantList) {
            const QVariantList rows = sections[s].toList();
            section.rows.reserve(rows.size());
            for (const QVariant& r : rows)
                section.rows.append(decodeEntry(r));
        }
        out.append(section);
    }
    return out;
}

const TuningEntry* entryAt(const QList<TuningSection>& sections, TuningIndexPath index)
{
    // Both levels are bounds-checked, so any negative or past-the-end index gives null.
    if (index.section < 0 || index.section >= sections.size())
        return nullptr;
    const QList<TuningEntry>& rows = sections[index.section].rows;
    if (index.row < 0 || index.row >= rows.size())
        return nullptr;
    return &rows[index.row];
}

QList<FavoriteEntry> decodeFavorites(const QVariantList& favorites, const QList<TuningSection>& presets)
{
    QList<FavoriteEntry> out;
    out.reserve(favorites.size());
    for (qsizetype i = 0; i < favorites.size(); ++i) {
        FavoriteEntry entry;
        // storedIndex records the position in the stored list, so an entry can be traced back even
        // after usableFavorites() filters the list.
        entry.storedIndex = int(i);
        const QVariant& v = favorites[i];
        if (v.typeId() != QMetaType::QVariantMap) {
            entry.why = QStringLiteral("not an entry {sec, row}");
            out.append(entry);
            continue;
        }
        const QVariantMap map = v.toMap();
        // The default Text::NotNumber applies here, so a "sec" or "row" stored as text is
        // rejected.
        const std::optional<int> sec = StoredValue::wholeNumber(map.value(QStringLiteral("sec")), 0, INT_MAX);
        const std::optional<int> row = StoredValue::wholeNumber(map.value(QStringLiteral("row")), 0, INT_MAX);
        if (!sec || !row) {
            entry.why = QStringLiteral("\"sec\" or \"row\" is not a whole number");
        } else {
            entry.preset = {*sec, *row};
            // Only the position is checked: a preset row whose record failed to decode still
            // counts as found.
            if (!entryAt(presets, entry.preset))
                entry.why = QStringLiteral("no preset at section %1, row %2").arg(*sec).arg(*row);
        }
        out.append(entry);
    }
    return out;
}

QList<FavoriteEntry> usableFavorites(const QList<FavoriteEntry>& favorites)
{
    QList<FavoriteEntry> out;
    for (const FavoriteEntry& f : favorites) {
        // The stored order is kept.
        if (f.isUsable())
            out.append(f);
    }
    return out;
}

} // namespace TuningCatalogue
