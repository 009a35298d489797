// SPDX-License-Identifier: GPL-3.0-or-later
// The precision stage of the tuner's precise tracker: finds the fundamental among the harmonic
// peaks of a Hann-windowed spectrum of the analysis window and measures it to a fraction of a
// cent. Its buffers and FFT plan are made at construction; refine() allocates nothing.
#pragma once

#include <string>

class PrecisionStage {
public:
    static constexpr int kWindow = 8192;
    static constexpr int kBins = kWindow / 2 + 1;
    static constexpr float kLowest = 25.0f;    // Hz: below A0 with room for a flat string
    static constexpr float kHighest = 4500.0f; // Hz: above C8 with room for a sharp one

    // How the fundamental is chosen. The defaults are the ones the accuracy figures were made
    // with; the benchmark moves them to show how the figures depend on them.
    struct Rules {
        // A lower candidate replaces a higher one when the harmonics it adds (those that are
        // not harmonics of the higher one) carry at least this share of its summed harmonic
        // amplitudes.
        float addedShare = 0.1f;
        // At an attack (a window only partly filled with sound), only when it also adds at
        // least as many partials as the higher one holds, and at least this many: in the first
        // milliseconds a stray low partial or two is the body's knock, not a fundamental (a
        // real one brings its series). A steady tone needs one more partial: a missing
        // fundamental may add a single odd harmonic. 0: the attack needs no more than a
        // steady tone.
        int addedPartials = 2;
        // Spectral peaks weaker than this fraction of the strongest (in power) are not harmonics,
        float floor = 1e-6f;
        // nor are those less than this many times the spectrum's median power (its noise).
        float noiseMargin = 10.0f;
        // How far (relative) a partial may sit from h × f0 and still count as harmonic h.
        float tolerance = 0.01f;
        // Harmonics whose interpolated frequencies measure the fundamental (1..this).
        int measured = 3;
        // At an attack, no reading while one of those harmonics lies further from the fit
        // than this share of a bin of the analysed span.
        float agreementBins = 0.2f;
        // At an attack, no reading before this many blocks (of 1024 samples) hold the sound:
        // the first two are the pick's or the finger's knock on the body as much as the note.
        int soundBlocks = 3;
    };

    PrecisionStage();
    ~PrecisionStage();
    PrecisionStage(const PrecisionStage&) = delete;
    PrecisionStage& operator=(const PrecisionStage&) = delete;

    bool isReady() const { return error_.empty(); }
    const std::string& error() const { return error_; }  // empty when ready

    void setRules(const Rules& rules) { rules_ = rules; }
    const Rules& rules() const { return rules_; }

    // The fundamental of the window (kWindow samples) in Hz, or 0 when it shows no harmonic
    // peak between kLowest and kHighest. hint is a rough estimate (0 for none) that joins the
    // spectrum's own candidates. Real-time safe.
    float refine(const float* samples, float hint);

    // The Hann-windowed power spectrum of the last refine(), kBins values.
    const float* power() const { return power_; }

private:
    // Summed amplitudes of the harmonic partials of f0 up to `ceiling` Hz; *partials receives
    // how many there are.
    float harmonicAmplitude(float f0, float ceiling, int* partials) const;
    // Median power of every fourth bin: the noise under the partials.
    float noisePower();
    // Windows the part of samples that holds sound into windowed_ (zeros before it).
    void applyWindow(const float* samples);
    // The strongest bin within the tolerance of freq that is a peak above the floor, or -1.
    int partialNear(float freq, float f0) const;
    // Interpolated frequency of the peak at bin k (exact for one sinusoid under the full
    // window; a log-parabola on the shorter, zero-padded ones).
    float peakFrequency(int k) const;
    void release();

    Rules rules_;
    std::string error_;
    // Hann windows over the last 8, 7, ..., 2 blocks of the window, one after the other:
    // at an attack only the part that holds the new note is analysed.
    static constexpr int kSpans = 7;
    static constexpr int kSpanBlock = 1024;
    // The tables of all spans, one after the other: kWindow + (kWindow - kSpanBlock) + ...
    static constexpr int kHannTables = kSpans * kWindow - kSpanBlock * kSpans * (kSpans - 1) / 2;
    float* hann_ = nullptr;
    int span_ = kWindow;         // samples analysed by the last refine()
    int soundBlocks_ = 0;        // blocks of the last window that hold sound
    int lobe_ = 2;               // bins from a partial's peak to where its lobe has fallen 6 dB
    float* windowed_ = nullptr;  // kWindow
    float* power_ = nullptr;     // kBins
    float* scratch_ = nullptr;   // kBins / 4 + 1, for the noise estimate
    void* spectrum_ = nullptr;   // kBins complex
    void* plan_ = nullptr;
    float floorPower_ = 0.0f;
};
