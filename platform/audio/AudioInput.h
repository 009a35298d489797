// SPDX-License-Identifier: GPL-3.0-or-later
// The live input: one full-duplex stream (44100 Hz, 16-bit mono in, float mono out, 1024-frame
// blocks) that feeds the listener's capture callback and takes its render callback, with the
// input levels, the input route and recovery from device faults. Lives on the UI thread.
#pragma once

#include "AudioBackend.h"
#include "AudioDriver.h"
#include "InputRoute.h"
#include "LevelMeter.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>

class FFTListener;

class AudioInput : public QObject, public AudioBackend {
    Q_OBJECT
    Q_PROPERTY(QString routeName READ routeName NOTIFY routeChanged FINAL)
    Q_PROPERTY(bool routeIsInstrument READ routeIsInstrument NOTIFY routeChanged FINAL)
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged FINAL)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged FINAL)

public:
    // How often the stream is checked; a stream that delivered no block over kStallChecks
    // checks in a row is taken as stalled and reopened.
    static constexpr int kCheckIntervalMs = 1000;
    static constexpr int kStallChecks = 5;  // a sound server may take 2 s to start a new stream
    // While no stream is open, a reopen is tried after 1, 2, 4, 8 and then every 10 checks:
    // reading the device list again stalls the calling thread for a moment (0.1 to 0.3 s).
    static constexpr int kMaxRetryChecks = 10;

    // driver null: the PortAudio driver.
    explicit AudioInput(AudioDriver* driver = nullptr, QObject* parent = nullptr);
    ~AudioInput() override;

    // The process's live input over PortAudio, stopped cleanly when the application quits.
    // First call on the UI thread, after the application object exists.
    static AudioInput* shared();

    // The input device by name; empty (the default) picks the system's default input. An exact
    // name wins, else the first device whose name contains the text (case-insensitive).
    // Applies at once when running.
    QString deviceName() const { return deviceName_; }
    void setDeviceName(const QString& name);

    // AudioBackend. start() opens the stream and returns whether it runs; when it cannot, the
    // reason is in problem() and the input keeps trying, so a device plugged in later is
    // taken up. Until then the listener gets no blocks: theFreq stays 0, the levels 0.
    bool start(FFTListener& listener) override;
    void stop() override;
    bool isRunning() const override { return running_.load(std::memory_order_relaxed); }
    float averagePower() const override;
    float peakPower() const override;

    // The input route: the open (or chosen) input device's name, empty when there is none,
    // and whether it is an instrument input (InputRoute.h: the rule and the override).
    QString routeName() const { return routeName_; }
    bool routeIsInstrument() const;
    InputType inputType() const { return inputType_; }
    void setInputType(InputType type);

    // One sentence on why the input is not running ("No audio input device was found."),
    // empty while it runs. problemChanged is emitted once per new problem, not per retry.
    QString problem() const { return problem_; }

    // Checks the stream: reopens one that failed, stopped or stalled, retries when none is
    // open. Called by the input's own timer; public so a test can drive it. A stream whose
    // device hangs is left to close on a thread of its own (closeAudioStream).
    void checkStream();

    // Blocks delivered since the stream was opened (read on any thread).
    uint64_t blockCount() const { return blocks_.load(std::memory_order_relaxed); }

signals:
    void routeChanged();
    void runningChanged(bool running);
    void problemChanged(const QString& problem);

private:
    static void onBlock(void* context, const int16_t* in, float* out, int frames);
    bool open();
    void close();
    void setRunning(bool running);
    void setProblem(const QString& problem);
    void setRoute(const QString& name);
    int findInputDevice(const QList<AudioDeviceInfo>& devices, QString* problem) const;

    AudioDriver* driver_;
    FFTListener* listener_ = nullptr;
    std::unique_ptr<AudioStream> stream_;
    LevelMeter meter_;
    QTimer checkTimer_;
    QString deviceName_;
    QString routeName_;
    QString problem_;
    InputType inputType_ = InputType::Auto;
    bool wanted_ = false;
    uint64_t blocksAtLastCheck_ = 0;
    int quietChecks_ = 0;
    int retryChecks_ = 1;
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> blocks_{0};
};
