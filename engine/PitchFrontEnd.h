// SPDX-License-Identifier: GPL-3.0-or-later
// The front of the pitch analysis, shared by every tracker: takes captured blocks into a
// sliding 8192-sample window, applies the silence gate, and computes the power spectrum, the
// scaled complex spectrum and the normalised autocorrelation of each window that passes.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class PitchFrontEnd {
public:
    static constexpr int kWindow = 8192;      // samples per analysis window
    static constexpr int kHalf = kWindow / 2; // complex bins of the packed spectrum
    static constexpr int kBlock = 1024;       // samples between two analyses
    static constexpr int kMaxBlock = 2048;    // the largest block taken whole

    // Allocates every buffer and makes the FFT plans. When one of them cannot be made the
    // front end is not ready: error() says what failed, whatever was made is released, and
    // it takes and analyses nothing.
    PitchFrontEnd();
    ~PitchFrontEnd();
    PitchFrontEnd(const PitchFrontEnd&) = delete;
    PitchFrontEnd& operator=(const PitchFrontEnd&) = delete;

    // FFTW's planner is not thread-safe (executing plans is): every plan is made under this.
    static std::mutex& plannerLock();

    bool isReady() const { return error_.empty(); }
    const std::string& error() const { return error_; }  // empty when ready

    // Takes captured audio. Blocks of up to kMaxBlock frames are taken whole (a block that
    // overfills the window leaves its tail unwritten); longer ones in chunks of at most kBlock
    // frames that each end no later than where the window completes, so no sample is lost and
    // the analyses fall every kBlock samples. After each analysis that passed the gate,
    // onAnalysis() runs (the tracker). A null pointer or a non-positive count changes nothing.
    template <typename OnAnalysis>
    void capture(const int16_t* samples, int frames, int32_t threshold, OnAnalysis&& onAnalysis)
    {
        if (!isReady() || !samples || frames <= 0)
            return;
        if (frames <= kMaxBlock) {
            if (takeBlock(samples, frames, threshold))
                onAnalysis();
            return;
        }
        for (int done = 0; done < frames;) {
            int chunk = frames - done < kBlock ? frames - done : kBlock;
            if (chunk > kWindow - sampleIndex_)
                chunk = kWindow - sampleIndex_;
            if (takeBlock(samples + done, chunk, threshold))
                onAnalysis();
            done += chunk;
        }
    }

    // One analysis of the current window: spectrum and autocorrelation.
    void analyse();
    // Zeroes the autocorrelation and the power spectrum.
    void clearResults();

    // 10 × the natural log of the last full window's block energy, truncated; 0 for silence.
    int32_t level() const { return level_.load(std::memory_order_relaxed); }

    // Audio-thread state; every pointer is null when the front end is not ready.
    const int16_t* sampleBuffer() const { return sampleBuffer_; }  // the last block taken
    const float* window() const { return window_; }                // kWindow samples
    int32_t sampleIndex() const { return sampleIndex_; }
    void setSampleIndex(int32_t i) { sampleIndex_ = i; }
    float* autocorrelation() { return autocorrelation_; }          // kWindow lags
    const float* autocorrelation() const { return autocorrelation_; }
    const float* powerSpectrum() const { return power_; }          // kWindow, entries kHalf.. stay 0
    const float* spectrumReal() const { return re_; }  // X_k / 8192, slot 0 = (X_0, X_4096)
    const float* spectrumImag() const { return im_; }

private:
    // The render step, the window slide and the gate; true when the window completed and
    // passed the gate, and has been analysed.
    bool takeBlock(const int16_t* samples, int frames, int32_t threshold);
    // Destroys the plans and frees the buffers that exist.
    void release();

    std::string error_;
    int16_t* sampleBuffer_ = nullptr;  // kMaxBlock samples
    float* window_ = nullptr;          // kWindow, for the autocorrelation and the spectrum
    int32_t sampleIndex_ = 0;
    std::atomic<int32_t> level_{0};

    float* autocorrelation_ = nullptr;  // kWindow
    float* power_ = nullptr;            // kWindow
    float* re_ = nullptr;               // kHalf
    float* im_ = nullptr;               // kHalf
    void* transform_ = nullptr;         // kHalf + 1 complex: the window's transform, then the
                                        // autocorrelation work area
    void* plan_ = nullptr;              // window_ -> transform_
    void* planInverse_ = nullptr;       // transform_ -> autocorrelation_
};
