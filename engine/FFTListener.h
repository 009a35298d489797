// SPDX-License-Identifier: GPL-3.0-or-later
// The shared listener: the facade that turns captured audio into a stable frequency (theFreq).
// Its front end (window, silence gate, spectrum) feeds the tracker the tuning mode chooses;
// the analysis runs on the audio thread. It also plays the reference tone of the output path.
#pragma once

#include "AutocorrelationTracker.h"
#include "FirstPeakTracker.h"
#include "PitchFrontEnd.h"
#include "PitchTracker.h"
#include "PreciseTracker.h"
#include "TunerTracker.h"
#include "WideOctaveTracker.h"

#include <atomic>
#include <cstdint>
#include <string>

class AudioBackend;

class FFTListener {
public:
    // Sizes the whole analysis is built around.
    static constexpr int kWindow = PitchFrontEnd::kWindow;  // samples per analysis window (N)
    static constexpr int kHalf = PitchFrontEnd::kHalf;      // complex bins of the packed spectrum
    static constexpr int kBlock = PitchFrontEnd::kBlock;    // samples between two analyses
    static constexpr int kMaxBlock = PitchFrontEnd::kMaxBlock;  // room in sampleBuffer
    static constexpr double kSampleRate = 44100.0;

    // The silence threshold (thread) compares with 10 × the natural log of a block's energy
    // about its mean: a block is analysed when that reaches the threshold. 0 lets every block
    // with an energy of at least 1 through; 16-bit blocks of up to 2048 frames stay well below
    // 300, which keeps every block out. The tuner uses 115 (microphone) and 172 (instrument).
    static constexpr int32_t kMinThread = 0;
    static constexpr int32_t kMaxThread = 300;

    // The process-wide listener (created on first use, never destroyed), the application's:
    // it starts with precise readings on.
    static FFTListener* sharedListener();

    // Allocates every buffer and makes the FFT plans, so the capture callback can run at once
    // and never allocates. analyze and the tests use their own instances. When a buffer or a
    // plan cannot be made the listener is not ready (see isReady()).
    FFTListener();
    ~FFTListener();
    FFTListener(const FFTListener&) = delete;
    FFTListener& operator=(const FFTListener&) = delete;

    // False when construction could not make a buffer or an FFT plan; error() then says which.
    // A listener that is not ready analyses nothing: its capture callback, analysis and
    // trackers do nothing, listen() starts no stream, and its buffer accessors return null.
    bool isReady() const { return front_.isReady() && precise_.isReady(); }
    const std::string& error() const { return front_.isReady() ? precise_.error() : front_.error(); }

    // Where live audio comes from; set before listen(). Not owned: the backend must outlive
    // the listener, whose destructor stops a stream it started.
    void setAudioBackend(AudioBackend* backend);

    // Prepares the analysis (setupQueue, setupFFT) and then starts the backend. The analysis
    // buffers are ready before the first block can arrive. Calling it again while the backend
    // runs leaves the running analysis alone. A listener that is not ready starts nothing.
    void listen();
    // Stops the backend (and with it the analysis and the levels) when listen() started it.
    void stop();
    void pause();
    bool isListening() const;
    // Linear 0..1 levels of the input, from the backend; 0 when nothing runs.
    float averagePower() const;
    float peakPower() const;

    // One-time set-up of the intake side: resets the fill counter and marks the listener set up.
    void setupQueue();
    // Resets the analysis results (zeroed result arrays). Buffers and plans already exist from
    // construction; nothing is allocated here.
    void setupFFT();

    // Real-time entry points, called by the audio backend (or a file reader, or a test).
    // The capture callback copies the block into sampleBuffer (its render step), slides the
    // window, applies the silence gate and, once per 1024 samples, runs the analysis.
    // Blocks of up to 2048 frames are taken whole, as the intake was designed (a block that
    // overfills the window leaves its tail unwritten). Longer blocks do not fit sampleBuffer
    // and are fed in consecutive chunks of at most 1024 frames that each end no later than
    // the point where the window completes, so no sample is dropped and the analyses fall
    // every 1024 samples as with 1024-frame blocks. A null pointer or a non-positive count
    // changes nothing.
    int captureCallback(const int16_t* samples, int frames);
    // Writes silence, or the reference tone while playing is set.
    int renderCallback(float* out, int frames);

    // One analysis over the current window: autocorrelation (displayData), power spectrum
    // (fftDisData), scaled complex spectrum (B), then the tracker chosen by tuningMode.
    void getFFTMap();

    // The trackers, called by getFFTMap with (displayData, fftDisData), each publishing into
    // theFreq (and mode 3 into mFreq). Public so a test can feed a prepared autocorrelation.
    // r may be modified (the first lobe is cleared in place). Each keeps its own history.
    void pitchTracking(float* r, const float* S);   // mode 0
    void pitchTracking2(float* r, const float* S);  // mode 1
    void pitchTracking3(float* r, const float* S);  // mode 2
    void pitchTracking4(float* r, const float* S);  // mode 3, the tuner's tracker

    // Precise readings: mode 3 runs the precise tracker (the tuner tracker's estimate, found
    // again and measured on a Hann-windowed spectrum of the same window) instead of the tuner
    // tracker alone. Off for a listener made directly (the tuner tracker exactly as designed),
    // on for the shared listener. The two keep separate histories; switching takes effect
    // from the next analysis. Safe to call from any thread.
    bool preciseReadings() const { return preciseReadings_.load(std::memory_order_relaxed); }
    void setPreciseReadings(bool on) { preciseReadings_.store(on, std::memory_order_relaxed); }
    // The precision stage, for tools that study its rules (not while audio runs).
    PrecisionStage& precisionStage() { return precise_.stage(); }

    // Correction term of the spectral interpolation.
    static float tau(float x) { return TunerTracker::tau(x); }
    // Median of n values (the element at (n - 1) / 2 after sorting a copy); 0 for n <= 0.
    // At most 32 values are looked at.
    static float mid_pred(const float* values, int n) { return TunerTracker::mid_pred(values, n); }

    // Values shared with the UI thread: single 32-bit words, no lock.
    float theFreq() const { return theFreq_.load(std::memory_order_relaxed); }
    void setTheFreq(float f) { theFreq_.store(f, std::memory_order_relaxed); }
    int32_t thread() const { return thread_.load(std::memory_order_relaxed); }
    // Takes a threshold of kMinThread..kMaxThread; returns false and keeps the current one for
    // any other value.
    bool setThread(int32_t t);
    // The tuning mode as its stored number (see TrackerMode): -1 and 4 run no tracker.
    int32_t tuningMode() const { return tuningMode_.load(std::memory_order_relaxed); }
    TrackerMode trackerMode() const { return static_cast<TrackerMode>(tuningMode()); }
    // Takes a mode of -1..4 (a TrackerMode's number); returns false and keeps the current mode
    // for any other value.
    bool setTuningMode(int32_t m);
    bool setTuningMode(TrackerMode m) { return setTuningMode(static_cast<int32_t>(m)); }
    int32_t level() const { return front_.level(); }
    float mFreq() const { return mFreq_.load(std::memory_order_relaxed); }

    // The reference tone of the output path.
    bool playing() const { return playing_.load(std::memory_order_relaxed); }
    void setPlaying(bool p) { playing_.store(p, std::memory_order_relaxed); }
    float playFreq() const { return playFreq_.load(std::memory_order_relaxed); }
    void setPlayFreq(float f) { playFreq_.store(f, std::memory_order_relaxed); }

    // Audio-thread state, read by tests and tools between callbacks.
    const int16_t* sampleBuffer() const { return isReady() ? front_.sampleBuffer() : nullptr; }
    const float* sampleBufferP() const { return isReady() ? front_.window() : nullptr; }
    // The spectrum's window holds the same samples as the autocorrelation's: one buffer.
    const float* sampleBufferF() const { return sampleBufferP(); }
    int32_t sampleIndex() const { return front_.sampleIndex(); }
    void setSampleIndex(int32_t i) { front_.setSampleIndex(i); }
    const float* displayData() const { return isReady() ? front_.autocorrelation() : nullptr; }
    const float* fftDisData() const { return isReady() ? front_.powerSpectrum() : nullptr; }
    const float* spectrumReal() const { return isReady() ? front_.spectrumReal() : nullptr; }  // B: X_k / 8192, slot 0 = (X_0, X_4096)
    const float* spectrumImag() const { return isReady() ? front_.spectrumImag() : nullptr; }
    // Mode 3's histories: the precise tracker's while precise readings are on.
    const float* freqSeq() const { return preciseReadings() ? precise_.freqSeq() : tuner_.freqSeq(); }    // 15 raw estimates, newest first
    const float* lFreqSeq() const { return preciseReadings() ? precise_.lFreqSeq() : tuner_.lFreqSeq(); }  // 9 first-median outputs, newest first
    // The latest estimate of mode 2's tracker while mode 2 is chosen, else of mode 0's.
    float lastPickedFREQ() const;
    // The design's textual result and peak spread are never filled in: always empty and 0.
    const std::string& pitchResult() const;
    float range() const { return 0.0f; }
    float peakDif() const { return 0.0f; }
    bool isStarted() const { return isStarted_; }
    bool isSetuped() const { return isSetuped_; }
    // The fixed analysis geometry: 44100 Hz, 8192-point windows (2^13), 4096 bins.
    double sampleRate() const { return kSampleRate; }
    int32_t maxFrames() const { return kWindow; }
    int32_t n() const { return kWindow; }
    int32_t log2n() const { return 13; }
    int32_t nOver2() const { return kHalf; }

private:
    // Runs the chosen tracker on the front end's latest analysis.
    void runTracker();
    void publish(const TrackerResult& result);
    TrackerFrame frame(float* r, const float* S) const;

    AudioBackend* backend_ = nullptr;
    bool isStarted_ = false;
    bool isSetuped_ = false;

    PitchFrontEnd front_;
    AutocorrelationTracker autocorrelation_;  // mode 0
    FirstPeakTracker firstPeak_;              // mode 1
    WideOctaveTracker wideOctave_;            // mode 2
    TunerTracker tuner_;                      // mode 3
    PreciseTracker precise_;                  // mode 3 with precise readings
    PitchTracker* const trackers_[kTrackerCount] = {&autocorrelation_, &firstPeak_, &wideOctave_, &tuner_};
    // The tracker a mode runs now.
    PitchTracker& trackerFor(int32_t mode);

    // Settings and outputs shared with the UI thread.
    std::atomic<int32_t> thread_{0};
    std::atomic<float> theFreq_{0.0f};
    std::atomic<float> mFreq_{0.0f};
    std::atomic<int32_t> tuningMode_{0};
    std::atomic<bool> preciseReadings_{false};

    // Reference tone.
    std::atomic<bool> playing_{false};
    std::atomic<float> playFreq_{0.0f};
    double theta_ = 0.0;
    double dtheta_ = 0.0;
};
