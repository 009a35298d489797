// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-ins for the tuner screen's collaborators, and a small catalogue of tunings.
#pragma once

#include "QELViewController.h"

#include <QStringList>

struct FakePitch : PitchSource {
    float freq = 0.0f;
    int threshold = -1;
    int mode = -1;
    // thresholds keeps the full history, so a test can see repeats that the single threshold field
    // would overwrite.
    QList<int> thresholds;  // every setThread() call
    int precise = -1;       // the last setPreciseReadings(), -1 before any
    float theFreq() const override { return freq; }
    void setPreciseReadings(bool on) override { precise = on ? 1 : 0; }
    void setThread(int t) override { threshold = t; thresholds.append(t); }
    // mode holds the last tracker mode as a plain integer, so tests can compare it with a number
    // without naming the enum.
    void setTuningMode(TrackerMode m) override { mode = int(m); }
};

// Answers the controller's input-route questions from one flag. polls counts every isInstrument()
// call; it is mutable because that method is const.
struct FakeRoute : InputRoute {
    bool instrument = false;
    mutable int polls = 0;
    bool isInstrument() const override { ++polls; return instrument; }
    // The name follows the flag: "Line In" while instrument is true, "Microphone" otherwise.
    QString routeName() const override { return instrument ? QStringLiteral("Line In") : QStringLiteral("Microphone"); }
};

// Stored lists, decoded exactly as the real store decodes its files.
struct FakeTunings : TuningSource {
    // presets and custom each hold a list of sections, and each section is a QVariantList of
    // record maps. favs holds maps with "sec" and "row" keys.
    QVariantList presets, custom, favs;
    QList<TuningSection> presetSections() const override { return TuningCatalogue::decodeSections({}, presets); }
    QList<TuningSection> customSections() const override { return TuningCatalogue::decodeSections({}, custom); }
    QList<FavoriteEntry> favorites() const override
    {
        // Favourites are decoded against the preset sections only. In the sample catalogue, {sec
        // 1, row 0} therefore names the four-string bass preset and not the custom record.
        return TuningCatalogue::decodeFavorites(favs, presetSections());
    }
};

// QVariantMap::value() gives an invalid QVariant for an absent key, so a test leaves a key out to
// mean "never stored". flush() only counts calls; nothing is persisted.
struct FakePrefs : PreferenceStore {
    QVariantMap values;
    int flushes = 0;
    QVariant value(const QString& key) const override { return values.value(key); }
    void setValue(const QString& key, const QVariant& v) override { values.insert(key, v); }
    void flush() override { ++flushes; }
};

// Every record as one line: "name", "name|label|{params}", "visit:...", "view:...".
struct FakeUsage : UsageRecorder {
    QStringList log;
    void event(const QString& name) override { log << name; }
    void event(const QString& name, const QString& label, const QVariantMap& params) override
    {
        QStringList kv;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            kv << it.key() + QLatin1Char('=') + it.value().toString();
        // For example, event("X", "L", {{"b","x"},{"a",1}}) logs "X|L|a=1,b=x". QVariantMap
        // iterates its keys in sorted order, so the pairs are listed alphabetically whatever order
        // the caller built them in.
        log << name + QLatin1Char('|') + label + QLatin1Char('|') + kv.join(QLatin1Char(','));
    }
    void beginPageVisit(const QString& p) override { log << QStringLiteral("begin:") + p; }
    void endPageVisit(const QString& p) override { log << QStringLiteral("end:") + p; }
    void pageView(const QString& p) override { log << QStringLiteral("view:") + p; }
    void trackPageViews(const QString& c, int i) override { log << QStringLiteral("track:%1:%2").arg(c).arg(i); }
    // The prefix is put into a regular expression anchored at the start, so any regex
    // metacharacters in it keep their special meaning.
    QStringList named(const QString& prefix) const { return log.filter(QRegularExpression(QLatin1Char('^') + prefix)); }
};

// Builds one catalogue record with name and desc both set to desc. It gives one string digit per
// character of oct.
inline QVariantMap tuningRecord(const QString& desc, const QString& note, const QString& oct,
                                int stringbg = 1)
{
    QString strings;
    for (int i = 0; i < oct.size(); ++i)
        strings += QChar('0' + (4 + i) % 10);
    return {{QStringLiteral("name"), desc},
            {QStringLiteral("desc"), desc},
            {QStringLiteral("strings"), strings},
            {QStringLiteral("note"), note},
            {QStringLiteral("oct"), oct},
            {QStringLiteral("stringbg"), stringbg}};
}

inline QVariantMap standardGuitar()
{
    QVariantMap record = tuningRecord(QStringLiteral("E A D G B E "), QStringLiteral("EADGBE000000"),
                                      QStringLiteral("223334"), 3);
    // insert() replaces the "name" that tuningRecord already set to the description.
    record.insert(QStringLiteral("name"), QStringLiteral("Standard"));
    return record;
}

// Presets: section 0 = standard guitar, drop D; section 1 = four-string bass.
inline FakeTunings sampleCatalogue()
{
    FakeTunings t;
    // Two preset sections. Section 0 holds two six-string records and section 1 holds one
    // four-string record.
    t.presets = {
        QVariantList{standardGuitar(),
                     tuningRecord(QStringLiteral("D A D G B E "), QStringLiteral("DADGBE000000"),
                                  QStringLiteral("223334"))},
        QVariantList{tuningRecord(QStringLiteral("E A D G "), QStringLiteral("EADG0000"),
                                  QStringLiteral("1122"), 2)},
    };
    // One custom section with a single four-string record. Rig::showing() replaces this list.
    t.custom = {QVariantList{tuningRecord(QStringLiteral("C# G# C# F# "),
                                          QStringLiteral("CGCF1111"), QStringLiteral("2233"))}};
    t.favs = {QVariantMap{{QStringLiteral("sec"), 1}, {QStringLiteral("row"), 0}}};
    return t;
}
