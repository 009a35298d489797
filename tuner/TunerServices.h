// SPDX-License-Identifier: GPL-3.0-or-later
// The small interfaces through which the tuner screen reaches the rest of the system. The
// application wires them to the real services (PlatformServices.h); tests pass stand-ins.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

#include "PitchTracker.h"
#include "TuningCatalogue.h"
#include "TuningSelection.h"

class QObject;

// The pitch side of the shared listener: the latest stable frequency and the two values the
// screen sets on it.
class PitchSource {
public:
    virtual ~PitchSource() = default;
    virtual float theFreq() const = 0;           // Hz, 0 = no stable pitch
    // The silence threshold of the gate; the listener keeps its threshold for one out of range.
    virtual void setThread(int threshold) = 0;
    virtual void setTuningMode(TrackerMode mode) = 0;  // tracker selection
    // Whether the tracker's readings are refined by the precision stage (on by default).
    virtual void setPreciseReadings(bool on) = 0;
};

// The current audio route: an instrument (a lead in a line or headset input) or a
// microphone; the tuner sets the silence threshold and the cable picture from it.
class InputRoute {
public:
    virtual ~InputRoute() = default;
    virtual bool isInstrument() const = 0;
    // The route's name, for display and logs only.
    virtual QString routeName() const = 0;
};

// The tuning lists, decoded (TuningCatalogue.h) and fetched anew on every use (the store may
// change between two calls).
class TuningSource {
public:
    virtual ~TuningSource() = default;
    virtual QList<TuningSection> presetSections() const = 0;  // the shipped tunings by family
    virtual QList<TuningSection> customSections() const = 0;  // the user's own tunings
    // Every stored favourite in stored order (its index is its row), usable or not.
    virtual QList<FavoriteEntry> favorites() const = 0;
};

// The per-user preferences.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual QVariant value(const QString& key) const = 0;  // invalid when absent
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void flush() = 0;
};

// Usage analytics. Recording never blocks and never fails visibly.
class UsageRecorder {
public:
    virtual ~UsageRecorder() = default;
    virtual void event(const QString& name) = 0;
    // An event with a label; params carries the parameter dictionary sent with it.
    virtual void event(const QString& name, const QString& label, const QVariantMap& params) = 0;
    virtual void beginPageVisit(const QString& page) = 0;
    virtual void endPageVisit(const QString& page) = 0;
    virtual void pageView(const QString& page) = 0;
    virtual void trackPageViews(const QString& container, int index) = 0;
    // A timed event: its duration runs from begin to end. Stand-ins may ignore both.
    virtual void beginTimedEvent(const QString& name) { (void)name; }
    virtual void endTimedEvent(const QString& name) { (void)name; }
};

// Opens the tuning-management screens over the tuner. The application supplies it; the tuner
// links none of those screens. The screens start on the tuner's tab and selection, and tell
// the tuner what happened through the "kTuningModeChanged" and "kTuningStoreChanged"
// notifications.
class TuningScreensPresenter {
public:
    virtual ~TuningScreensPresenter() = default;
    virtual void presentTuningScreens(TuningTab currentTab, TuningIndexPath currentSelection) = 0;
};

// Shows the promotional notice over the tuner when the screen has loaded. The application
// supplies it; the tuner links none of the promotional code.
class NoticePresenter {
public:
    virtual ~NoticePresenter() = default;
    virtual void showNotices() = 0;
};

// Named notifications with string-keyed dictionaries, delivered on the UI thread.
class NotificationSource {
public:
    virtual ~NotificationSource() = default;
    // Calls handler for every notification of that name until receiver is destroyed.
    virtual void observe(const QString& name, QObject* receiver,
                         std::function<void(const QVariantMap&)> handler) = 0;
};

// The about page's content and its outreach buttons, supplied by the application; the tuner
// shrinks its own panel and shows the page through this.
class AboutPresenter {
public:
    virtual ~AboutPresenter() = default;
    // Shows the about page over the tuner view, or hides it.
    virtual void setAboutPageShown(bool shown) = 0;
};
