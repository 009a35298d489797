// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner screen's collaborators over the real services: the shared listener, the audio
// route, the tuning store, the defaults store, the analytics recorder, the notification centre.
#pragma once

#include "TunerServices.h"

// Forward declarations suffice because every adapter holds its service only by reference; the full
// definitions are needed only in the implementation file.
class AnalyticsRecorder;
class NotificationCenter;
class DefaultsStore;
class FFTListener;

// Wraps the listener behind PitchSource so the screen's logic can be driven by a test double
// instead.
class ListenerPitchSource final : public PitchSource {
public:
    explicit ListenerPitchSource(FFTListener& listener) : m_listener(listener) {}
    float theFreq() const override;
    void setThread(int threshold) override;
    void setTuningMode(TrackerMode mode) override;
    void setPreciseReadings(bool on) override;

private:
    // A reference member: the listener must outlive this adapter, and the adapter cannot be
    // reseated or copy-assigned.
    FFTListener& m_listener;
};

// Puts the analytics recorder behind UsageRecorder; page visits, page views and timed events all
// pass through unchanged.
class RecorderUsage final : public UsageRecorder {
public:
    explicit RecorderUsage(AnalyticsRecorder& recorder) : m_recorder(recorder) {}
    void event(const QString& name) override;
    void event(const QString& name, const QString& label, const QVariantMap& params) override;
    void beginPageVisit(const QString& page) override;
    void endPageVisit(const QString& page) override;
    void pageView(const QString& page) override;
    void trackPageViews(const QString& container, int index) override;
    void beginTimedEvent(const QString& name) override;
    void endTimedEvent(const QString& name) override;

private:
    // Not owned; the recorder must outlive the adapter.
    AnalyticsRecorder& m_recorder;
};

// Lets the view controller subscribe to named notifications; the handler receives the
// notification's user-info map.
class CenterNotifications final : public NotificationSource {
public:
    explicit CenterNotifications(NotificationCenter& center) : m_center(center) {}
    void observe(const QString& name, QObject* receiver,
                 std::function<void(const QVariantMap&)> handler) override;

private:
    NotificationCenter& m_center;
};

// Preferences over the defaults store; values come back as QVariant, which is why the controller
// validates what it reads.
class DefaultsPreferences final : public PreferenceStore {
public:
    explicit DefaultsPreferences(DefaultsStore& store) : m_store(store) {}
    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void flush() override;

private:
    // Not owned; the store must outlive the adapter.
    DefaultsStore& m_store;
};

// The shared tuning store's class-level getters.
class StoreTunings final : public TuningSource {
public:
    // Unlike the other adapters it needs no constructor argument, since it reads the shared store
    // each time.
    QList<TuningSection> presetSections() const override;
    QList<TuningSection> customSections() const override;
    QList<FavoriteEntry> favorites() const override;
};
