// SPDX-License-Identifier: GPL-3.0-or-later
// The listener's intake: window fill and analysis cadence, the block mean and energy, the
// silence gate, long blocks, the reference tone and the backend-facing operations.
#include "AudioBackend.h"
#include "FFTListener.h"
#include "Tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr int kNoTracker = 4;

std::vector<int16_t> noise(size_t count, int amplitude, unsigned seed = 7)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> dist(-amplitude, amplitude);
    std::vector<int16_t> out(count);
    for (auto& s : out)
        s = static_cast<int16_t>(dist(gen));
    return out;
}

// A block of alternating +x, -x: mean 0, energy 1024 x^2.
std::vector<int16_t> squareBlocks(int x, int blocks)
{
    std::vector<int16_t> out(static_cast<size_t>(blocks) * 1024);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(i % 2 ? -x : x);
    return out;
}

TEST(Intake, FirstAnalysisAtTheEighthBlockThenEveryBlock)
{
    auto listener = std::make_unique<FFTListener>();
    listener->setTuningMode(kNoTracker);
    const auto samples = noise(20 * 1024, 3000);
    std::vector<float> previous(listener->fftDisData(), listener->fftDisData() + 4096);
    std::vector<int> analysed;
    std::vector<int> indices;
    int block = 0;
    tones::feed(*listener, samples, 1024, [&] {
        ++block;
        const float* s = listener->fftDisData();
        if (!std::equal(previous.begin(), previous.end(), s)) {
            analysed.push_back(block);
            previous.assign(s, s + 4096);
        }
        indices.push_back(listener->sampleIndex());
    });
    std::vector<int> expected;
    for (int b = 8; b <= 20; ++b)
        expected.push_back(b);
    EXPECT_EQ(analysed, expected);
    EXPECT_EQ(indices[0], 1024);
    EXPECT_EQ(indices[6], 7168);
    EXPECT_EQ(indices[7], 7168);  // re-armed after each analysis
    EXPECT_EQ(indices[19], 7168);
    // The two windows hold the latest 8192 samples.
    for (int i = 0; i < 8192; ++i) {
        ASSERT_EQ(listener->sampleBufferP()[i], samples[samples.size() - 8192 + static_cast<size_t>(i)]);
        ASSERT_EQ(listener->sampleBufferF()[i], listener->sampleBufferP()[i]);
    }
}

TEST(Intake, EmptyOrNullBlocksChangeNothing)
{
    FFTListener listener;
    tones::feed(listener, noise(3 * 1024, 1000));
    const std::vector<float> before(listener.sampleBufferP(), listener.sampleBufferP() + 8192);
    int16_t one = 5;
    listener.captureCallback(&one, 0);
    listener.captureCallback(nullptr, 1024);
    listener.captureCallback(&one, -3);
    EXPECT_EQ(listener.sampleIndex(), 3 * 1024);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), listener.sampleBufferP()));
}

TEST(Intake, MeanDividesByTheDesignBlockSize)
{
    // Constant blocks of 512: the mean counts as half the value, so the block has energy
    // 512 * (v/2)^2 and is not silent; with 1024-frame blocks the same signal has energy 0.
    FFTListener half;
    half.setTuningMode(kNoTracker);
    tones::feed(half, tones::constant(100, 9 * 1024), 512);
    EXPECT_EQ(half.level(), 10 * static_cast<int>(std::trunc(std::log(512.0 * 50.0 * 50.0))));
    EXPECT_FLOAT_EQ(half.displayData()[0], 1.0f);  // analysed

    FFTListener whole;
    whole.setTuningMode(kNoTracker);
    tones::feed(whole, tones::constant(100, 9 * 1024), 1024);
    EXPECT_EQ(whole.level(), 0);
    EXPECT_EQ(whole.displayData()[0], 0.0f);  // gated
}

TEST(Intake, SilenceGateThresholds)
{
    const struct {
        int thread;
        int amplitude;
        bool analysed;
    } cases[] = {
        {172, 170, true},   // E = 1024 * 170^2 = 2.96e7 >= e^17.2
        {172, 169, false},  // 2.92e7 < e^17.2
        {115, 10, true},    // 1.02e5 >= e^11.5
        {115, 9, false},    // 8.3e4 < e^11.5
        {0, 1, true},       // before the route is known every block with E >= 1 passes
        {0, 0, false},      // E = 0 is always silent
    };
    for (const auto& c : cases) {
        FFTListener listener;
        listener.setThread(c.thread);
        listener.setTuningMode(kNoTracker);
        tones::feed(listener, squareBlocks(c.amplitude, 8));
        EXPECT_EQ(listener.displayData()[0] == 1.0f, c.analysed) << "thread " << c.thread << " amplitude " << c.amplitude;
        const double e = 1024.0 * c.amplitude * c.amplitude;
        EXPECT_EQ(listener.level(), e > 0 ? 10 * static_cast<int>(std::trunc(std::log(e))) : 0);
    }
}

TEST(Intake, SilentBlockKeepsThePublishedPitch)
{
    FFTListener listener;
    listener.setThread(172);
    listener.setTuningMode(3);
    tones::feed(listener, tones::sine(440.0, 8000.0, 1.0));
    const float published = listener.theFreq();
    ASSERT_NEAR(published, 440.0f, 0.5f);
    const std::vector<float> history(listener.freqSeq(), listener.freqSeq() + 15);

    // A window that is full of a constant value and then total silence: both gated.
    tones::feed(listener, tones::constant(1234, 4 * 1024));
    EXPECT_EQ(listener.level(), 0);
    tones::feed(listener, tones::constant(0, 12 * 1024));
    EXPECT_EQ(listener.theFreq(), published);
    EXPECT_TRUE(listener.pitchResult().empty());
    EXPECT_EQ(listener.range(), 0.0f);
    EXPECT_TRUE(std::equal(history.begin(), history.end(), listener.freqSeq()));
}

TEST(Intake, LongBlocksAreFedInChunksWithoutLosingSamples)
{
    // One callback of 8192 or 3000 frames gives the same windows and readings as the same
    // audio in blocks of 1024.
    for (int size : {3000, 8192, 20000}) {
        const auto samples = tones::harmonic(196.0, {6000, 3000, 1500}, 1.5);
        FFTListener chunked, blocks;
        for (FFTListener* l : {&chunked, &blocks}) {
            l->setThread(172);
            l->setTuningMode(3);
        }
        tones::feed(chunked, samples, size);
        tones::feed(blocks, samples, 1024);
        EXPECT_TRUE(std::equal(blocks.sampleBufferP(), blocks.sampleBufferP() + 8192, chunked.sampleBufferP()))
            << size;
        EXPECT_EQ(chunked.theFreq(), blocks.theFreq()) << size;
        EXPECT_EQ(chunked.sampleIndex(), blocks.sampleIndex()) << size;
        EXPECT_NEAR(chunked.theFreq(), 196.0f, 0.5f) << size;
    }
}

TEST(Intake, BlockThatOverfillsTheWindowKeepsItsTailUnwritten)
{
    // Once the window is full, a 2048-frame block writes only the 1024 samples that complete
    // it; the places of the rest keep what they held before.
    FFTListener listener;
    listener.setTuningMode(kNoTracker);
    tones::feed(listener, noise(8 * 1024, 500));
    ASSERT_EQ(listener.sampleIndex(), 7168);
    const std::vector<float> before(listener.sampleBufferP(), listener.sampleBufferP() + 8192);
    const auto block = tones::constant(77, 2048);
    listener.captureCallback(block.data(), 2048);
    const float* w = listener.sampleBufferP();
    EXPECT_TRUE(std::equal(before.begin() + 2048, before.end(), w));  // slid left by 2048
    EXPECT_TRUE(std::all_of(w + 6144, w + 7168, [](float s) { return s == 77.0f; }));
    EXPECT_TRUE(std::equal(before.begin() + 7168, before.end(), w + 7168));
    EXPECT_EQ(listener.sampleIndex(), 7168);
}

TEST(RenderCallback, SilenceUnlessPlaying)
{
    FFTListener listener;
    std::vector<float> out(512, 9.0f);
    listener.renderCallback(out.data(), 512);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
    listener.setPlayFreq(441.0f);  // a frequency alone does not start the tone
    std::fill(out.begin(), out.end(), 9.0f);
    listener.renderCallback(out.data(), 512);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
}

TEST(RenderCallback, ToneIsTwoSquareWavesAndPhaseContinuous)
{
    FFTListener whole, split;
    for (FFTListener* l : {&whole, &split}) {
        l->setPlayFreq(441.0f);  // exactly 100 samples per period
        l->setPlaying(true);
    }
    std::vector<float> a(1000), b(1000);
    whole.renderCallback(a.data(), 1000);
    split.renderCallback(b.data(), 300);
    split.renderCallback(b.data() + 300, 700);
    EXPECT_EQ(a, b);

    const std::set<float> levels(a.begin(), a.end());
    EXPECT_EQ(levels, (std::set<float>{-1.0f, -0.2f, 0.2f, 1.0f}));
    EXPECT_EQ(a[0], 1.0f);  // both phases start at 0, counted as positive
    // Fundamental square: +0.6 for the first half period, -0.6 for the second.
    int positive = 0;
    for (int i = 0; i < 100; ++i)
        positive += (a[static_cast<size_t>(i)] > 0.0f);
    EXPECT_NEAR(positive, 50, 1);
    EXPECT_NEAR(a[30], 0.2f, 1e-6);  // fundamental positive, octave partial negative
    EXPECT_NEAR(a[60], -0.2f, 1e-6);  // fundamental negative, octave partial positive
}

class FakeBackend : public AudioBackend {
public:
    bool start(FFTListener& l) override
    {
        ++starts;
        zeroedAtStart = l.displayData()[0] == 0.0f && l.fftDisData()[0] == 0.0f;
        running = true;
        return true;
    }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    float averagePower() const override { return 0.25f; }
    float peakPower() const override { return 0.5f; }
    int starts = 0;
    bool running = false;
    bool zeroedAtStart = false;
};

TEST(Listener, LevelsComeFromTheRunningBackendOnly)
{
    FakeBackend backend;  // outlives the listener, which stops it when destroyed
    FFTListener listener;
    EXPECT_FALSE(listener.isListening());
    EXPECT_EQ(listener.averagePower(), 0.0f);  // no backend at all
    listener.setAudioBackend(&backend);
    EXPECT_EQ(listener.averagePower(), 0.0f);  // not started
    listener.stop();                           // not started: does nothing
    EXPECT_EQ(backend.starts, 0);

    tones::feed(listener, squareBlocks(500, 8));  // leave something in the result arrays
    listener.listen();
    EXPECT_EQ(backend.starts, 1);
    EXPECT_TRUE(backend.zeroedAtStart);  // analysis prepared before the stream starts
    EXPECT_TRUE(listener.isStarted());
    EXPECT_TRUE(listener.isSetuped());
    EXPECT_EQ(listener.sampleRate(), 44100.0);
    EXPECT_EQ(listener.n(), 8192);
    EXPECT_EQ(listener.log2n(), 13);
    EXPECT_EQ(listener.nOver2(), 4096);
    EXPECT_EQ(listener.maxFrames(), 8192);
    EXPECT_FLOAT_EQ(listener.averagePower(), 0.25f);
    EXPECT_FLOAT_EQ(listener.peakPower(), 0.5f);

    listener.listen();  // already running: not restarted, analysis not reset
    EXPECT_EQ(backend.starts, 1);

    listener.pause();
    EXPECT_TRUE(listener.isListening());
    listener.stop();
    EXPECT_FALSE(listener.isListening());
    EXPECT_EQ(listener.averagePower(), 0.0f);
    EXPECT_EQ(listener.peakPower(), 0.0f);
}

TEST(Listener, SharedListenerIsOneObject)
{
    FFTListener* a = FFTListener::sharedListener();
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(a, FFTListener::sharedListener());
    EXPECT_EQ(a->theFreq(), 0.0f);
    EXPECT_EQ(a->thread(), 0);
    EXPECT_EQ(a->tuningMode(), 0);
}

} // namespace
