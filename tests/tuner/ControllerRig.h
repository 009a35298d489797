// SPDX-License-Identifier: GPL-3.0-or-later
// A tuner controller over stand-ins, for the controller's tests: scripted readings, a catalogue,
// preferences and analytics that the tests read back.
#pragma once

#include "QELStringLabel.h"
#include "QELViewController.h"
#include "TunerFakes.h"
#include "WidgetServices.h"

#include <memory>

inline TuningResult reading(int note, int octave, int band, int needle, float cents)
{
    TuningResult r;
    r.note = note;
    r.octave = octave;
    r.band = band;
    r.needle = needle;
    r.cents = cents;
    return r;
}

// The string picture's left edge (the widget's frame starts 7 points to its left).
inline QPointF position(const QELStringLabel* l)
{
    return l->frame().topLeft() + QPointF(7, 0);
}

// A controller over stand-ins whose classifier returns `next`.
struct Rig {
    FakePitch pitch;
    FakeRoute route;
    bool hasRoute = true;
    FakeTunings tunings = sampleCatalogue();
    FakePrefs prefs;
    FakeUsage usage;
    TuningResult next = reading(-1, 0, 0, 0, 0.0f);
    QStringList missingImages;
    std::optional<int> a4Option;          // --a4 on the command line
    std::optional<bool> preciseOption;    // --tracker on the command line
    float classifiedA4 = 0.0f;            // the A4 of the last classification
    bool startTimer = false;              // true: the controller's own 100 ms tick runs
    std::unique_ptr<QELViewController> vc;

    QELViewController& make()
    {
        QELViewController::Services s;
        s.pitch = &pitch;
        s.route = hasRoute ? &route : nullptr;
        s.tunings = &tunings;
        s.prefs = &prefs;
        s.usage = &usage;
        s.startTimer = startTimer;
        s.a4 = a4Option;
        s.preciseReadings = preciseOption;
        s.classify = [this](float, float a4) { classifiedA4 = a4; return next; };
        s.imageExists = [this](const QString& name) { return !missingImages.contains(name); };
        vc = std::make_unique<QELViewController>(s);
        return *vc;
    }
    // A controller showing one tuning record (custom tab 1, row 0).
    QELViewController& showing(const QVariantMap& record)
    {
        tunings.custom = {QVariantList{record}};
        prefs.values = {{"version", "1.000000"}, {"tab", 1}, {"row", 0}, {"section", 0}};
        make().viewDidLoad();
        return *vc;
    }
    QList<int> tags() const
    {
        QList<int> out;
        for (QELStringLabel* l : vc->stringWidgets())
            out << l->tag();
        return out;
    }
    QList<int> litTags() const
    {
        QList<int> out;
        for (QELStringLabel* l : vc->stringWidgets()) {
            if (l->isHighlight())
                out << l->tag();
        }
        return out;
    }
};

// Records what the string widgets ask to play.
struct FakePlayer : StringSoundPlayer {
    QStringList played;
    double ratio = 1.0;  // the last setPitchRatio()
    void setPitchRatio(double r) override { ratio = r; }
    int play(const QString& path, float volume) override
    {
        played << QStringLiteral("%1@%2").arg(path).arg(volume);
        return played.size();
    }
};
