// SPDX-License-Identifier: GPL-3.0-or-later
// The shared listener: the sliding sample window, the silence gate and the pitch analysis that
// turns captured audio into a stable frequency (theFreq). Runs its analysis on the audio thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class AudioBackend;

class FFTListener {
public:
    // Sizes the whole analysis is built around.
    static constexpr int kWindow = 8192;      // samples per analysis window (N)
    static constexpr int kHalf = kWindow / 2; // complex bins of the packed spectrum
    static constexpr int kBlock = 1024;       // samples between two analyses
    static constexpr int kMaxBlock = 2048;    // room in sampleBuffer
    static constexpr double kSampleRate = 44100.0;

    // The process-wide listener (created on first use, never destroyed).
    static FFTListener* sharedListener();

    // Allocates every buffer and makes the FFT plans, so the capture callback can run at once
    // and never allocates. analyze and the tests use their own instances.
    FFTListener();
    ~FFTListener();
    FFTListener(const FFTListener&) = delete;
    FFTListener& operator=(const FFTListener&) = delete;

    // Where live audio comes from; set before listen(). Not owned: the backend must outlive
    // the listener, whose destructor stops a stream it started.
    void setAudioBackend(AudioBackend* backend);

    // Prepares the analysis (setupQueue, setupFFT) and then starts the backend. The analysis
    // buffers are ready before the first block can arrive. Calling it again while the backend
    // runs leaves the running analysis alone.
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
    // Resets the analysis state (rate, sizes, zeroed result arrays). Buffers and plans already
    // exist from construction; nothing is allocated here.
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

    // The trackers, called by getFFTMap with (displayData, fftDisData). Public so a test can
    // feed a prepared autocorrelation. r may be modified (the first lobe is cleared in place).
    void pitchTracking(float* r, const float* S);   // mode 0
    void pitchTracking2(float* r, const float* S);  // mode 1
    void pitchTracking3(float* r, const float* S);  // mode 2
    void pitchTracking4(float* r, const float* S);  // mode 3, the tuner's tracker

    // Correction term of the spectral interpolation.
    static float tau(float x);
    // Median of n values (the element at (n - 1) / 2 after sorting a copy); 0 for n <= 0.
    // At most 32 values are looked at.
    static float mid_pred(const float* values, int n);

    // Values shared with the UI thread: single 32-bit words, no lock.
    float theFreq() const { return theFreq_.load(std::memory_order_relaxed); }
    void setTheFreq(float f) { theFreq_.store(f, std::memory_order_relaxed); }
    int32_t thread() const { return thread_.load(std::memory_order_relaxed); }
    void setThread(int32_t t) { thread_.store(t, std::memory_order_relaxed); }
    int32_t tuningMode() const { return tuningMode_.load(std::memory_order_relaxed); }
    void setTuningMode(int32_t m) { tuningMode_.store(m, std::memory_order_relaxed); }
    int32_t level() const { return level_.load(std::memory_order_relaxed); }
    float mFreq() const { return mFreq_.load(std::memory_order_relaxed); }

    // The reference tone of the output path.
    bool playing() const { return playing_.load(std::memory_order_relaxed); }
    void setPlaying(bool p) { playing_.store(p, std::memory_order_relaxed); }
    float playFreq() const { return playFreq_.load(std::memory_order_relaxed); }
    void setPlayFreq(float f) { playFreq_.store(f, std::memory_order_relaxed); }

    // Audio-thread state, read by tests and tools between callbacks.
    const int16_t* sampleBuffer() const { return sampleBuffer_; }
    const float* sampleBufferP() const { return sampleBufferP_; }
    // The spectrum's window holds the same samples as the autocorrelation's: one buffer.
    const float* sampleBufferF() const { return sampleBufferP_; }
    int32_t sampleIndex() const { return sampleIndex_; }
    void setSampleIndex(int32_t i) { sampleIndex_ = i; }
    const float* displayData() const { return displayData_; }
    const float* fftDisData() const { return fftDisData_; }
    const float* spectrumReal() const { return Bre_; }  // B: X_k / 8192, slot 0 = (X_0, X_4096)
    const float* spectrumImag() const { return Bim_; }
    const float* freqSeq() const { return freqSeq_; }   // 15 raw estimates, newest first
    const float* lFreqSeq() const { return lFreqSeq_; } // 9 first-median outputs, newest first
    float lastPickedFREQ() const { return lastPickedFREQ_; }
    const std::string& pitchResult() const { return pitchResult_; }
    float range() const { return range_; }
    float peakDif() const { return peakDif_; }
    bool isStarted() const { return isStarted_; }
    bool isSetuped() const { return isSetuped_; }
    double sampleRate() const { return sampleRate_; }
    int32_t maxFrames() const { return maxFrames_; }
    int32_t n() const { return n_; }
    int32_t log2n() const { return log2n_; }
    int32_t nOver2() const { return nOver2_; }

private:
    void processBlock(const int16_t* samples, int frames);

    AudioBackend* backend_ = nullptr;
    bool isStarted_ = false;
    bool isSetuped_ = false;
    double sampleRate_ = 0.0;

    // Sample window.
    int16_t* sampleBuffer_ = nullptr;  // kMaxBlock samples
    float* sampleBufferP_ = nullptr;   // kWindow, for the autocorrelation and the spectrum
    int32_t sampleIndex_ = 0;

    // Gate, level and outputs.
    std::atomic<int32_t> thread_{0};
    std::atomic<int32_t> level_{0};
    std::atomic<float> theFreq_{0.0f};
    std::atomic<int32_t> tuningMode_{0};
    std::string pitchResult_, lastPitchOnly_, llastPitchOnly_;
    float range_ = 0.0f;
    float peakDif_ = 0.0f;

    // Reference tone.
    std::atomic<bool> playing_{false};
    std::atomic<float> playFreq_{0.0f};
    double theta_ = 0.0;
    double dtheta_ = 0.0;

    // Spectrum analysis.
    float frequency_ = 0.0f;
    int32_t maxFrames_ = 0;
    float* displayData_ = nullptr;  // kWindow
    float* fftDisData_ = nullptr;   // kWindow, entries kHalf.. stay 0
    int32_t n_ = 0;
    int32_t log2n_ = 0;
    int32_t nOver2_ = 0;
    float* Bre_ = nullptr;          // kHalf
    float* Bim_ = nullptr;          // kHalf
    void* spectrumA_ = nullptr;     // kHalf + 1 complex: the window's transform, then the
                                    // autocorrelation work area
    void* planA_ = nullptr;         // sampleBufferP -> spectrumA_
    void* planAInverse_ = nullptr;  // spectrumA_ -> displayData_

    // Tracker histories.
    float freqSeq_[15] = {};
    float lFreqSeq_[9] = {};
    std::atomic<float> mFreq_{0.0f};
    float lastPickedFREQ_ = 0.0f;
    float lastFreq_ = 0.0f;
    float llastFreq_ = 0.0f;
    float lastCalFreq_ = 0.0f;
};
