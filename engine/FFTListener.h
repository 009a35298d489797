// SPDX-License-Identifier: GPL-3.0-or-later
// The shared listener: sliding sample windows, the silence gate and the pitch analysis that
// turns captured audio into a stable frequency (theFreq). Runs its analysis on the audio thread.
#pragma once

#include <atomic>
#include <cstdint>

class AudioBackend;

class FFTListener {
public:
    static FFTListener* sharedListener();

    FFTListener();
    ~FFTListener();
    FFTListener(const FFTListener&) = delete;
    FFTListener& operator=(const FFTListener&) = delete;

    // Where live audio comes from; set before listen(). Not owned.
    void setAudioBackend(AudioBackend* backend);

    void listen();
    void stop();
    void pause();
    bool isListening() const;
    float averagePower() const;
    float peakPower() const;

    // Real-time entry points, called by the audio backend (or a file reader, or a test).
    // The capture callback copies the block into sampleBuffer and runs the gate and analysis.
    int captureCallback(const int16_t* samples, int frames);
    int renderCallback(float* out, int frames);

    // Values shared with the UI thread: single 32-bit words, no lock.
    float theFreq() const { return theFreq_.load(std::memory_order_relaxed); }
    void setTheFreq(float f) { theFreq_.store(f, std::memory_order_relaxed); }
    int32_t thread() const { return thread_.load(std::memory_order_relaxed); }
    void setThread(int32_t t) { thread_.store(t, std::memory_order_relaxed); }
    int32_t tuningMode() const { return tuningMode_.load(std::memory_order_relaxed); }
    void setTuningMode(int32_t m) { tuningMode_.store(m, std::memory_order_relaxed); }
    int32_t level() const { return level_.load(std::memory_order_relaxed); }

private:
    AudioBackend* backend_ = nullptr;
    std::atomic<float> theFreq_{0.0f};
    std::atomic<int32_t> thread_{0};
    std::atomic<int32_t> tuningMode_{0};
    std::atomic<int32_t> level_{0};
};
