// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformServices.h"

#include "AnalyticsRecorder.h"
#include "BaseUtils.h"
#include "DefaultsStore.h"
#include "FFTListener.h"
#include "NotificationCenter.h"

// Every adapter method in this file forwards its call and arguments unchanged to the object the
// adapter was built on, and returns that object's result.
float ListenerPitchSource::theFreq() const { return m_listener.theFreq(); }
// The threshold is the gate's silence level; InputSwitch passes 172 for the microphone and 115 for
// an instrument.
void ListenerPitchSource::setThread(int threshold) { m_listener.setThread(threshold); }
void ListenerPitchSource::setTuningMode(TrackerMode mode) { m_listener.setTuningMode(mode); }
void ListenerPitchSource::setPreciseReadings(bool on) { m_listener.setPreciseReadings(on); }

// Both event overloads go to the recorder's matching overload, so a plain event and one with label
// and parameters stay distinct events.
void RecorderUsage::event(const QString& name) { m_recorder.event(name); }
void RecorderUsage::event(const QString& name, const QString& label, const QVariantMap& params)
{
    m_recorder.event(name, label, params);
}
void RecorderUsage::beginPageVisit(const QString& page) { m_recorder.beginPageVisit(page); }
void RecorderUsage::endPageVisit(const QString& page) { m_recorder.endPageVisit(page); }
void RecorderUsage::pageView(const QString& page) { m_recorder.pageView(page); }
void RecorderUsage::trackPageViews(const QString& container, int index)
{
    m_recorder.trackPageViews(container, index);
}

void RecorderUsage::beginTimedEvent(const QString& name)
{
    m_recorder.beginTimedEvent(name);
}

void RecorderUsage::endTimedEvent(const QString& name)
{
    m_recorder.endTimedEvent(name);
}

// The notification centre takes the receiver before the name, so the arguments are reordered here;
// the handler is moved in, not copied again.
void CenterNotifications::observe(const QString& name, QObject* receiver,
                                  std::function<void(const QVariantMap&)> handler)
{
    m_center.addObserver(receiver, name, std::move(handler));
}

// QELViewController calls flush right after each setValue, so a chosen A4 or reading mode is
// written out at once.
QVariant DefaultsPreferences::value(const QString& key) const { return m_store.value(key); }
void DefaultsPreferences::setValue(const QString& key, const QVariant& value) { m_store.setValue(key, value); }
void DefaultsPreferences::flush() { m_store.flush(); }

// StoreTunings holds no state; each call asks the shared BaseUtils instance again, so the lists
// reflect the store at the time of the call.
QList<TuningSection> StoreTunings::presetSections() const { return BaseUtils::sharedBaseUtils().presetSections(); }
QList<TuningSection> StoreTunings::customSections() const { return BaseUtils::sharedBaseUtils().customSections(); }
// The store's favoriteEntries is exposed under TuningSource's name favorites.
QList<FavoriteEntry> StoreTunings::favorites() const { return BaseUtils::sharedBaseUtils().favoriteEntries(); }
