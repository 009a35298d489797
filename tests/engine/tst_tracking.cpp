// SPDX-License-Identifier: GPL-3.0-or-later
// The pitch trackers: the median and correction helpers, mode 3's octave decisions, median
// filters and stability test on prepared autocorrelations, and whole-chain readings of
// synthetic tones, including the tracker's known limits, kept here as expectations.
#include "FFTListener.h"
#include "QELSSPack.h"
#include "ReadingFormat.h"
#include "Tones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace {

TEST(MidPred, MedianOfACopy)
{
    const std::vector<float> fifteen = {9, 1, 8, 2, 7, 3, 6, 4, 5, 15, 14, 13, 12, 11, 10};
    EXPECT_EQ(FFTListener::mid_pred(fifteen.data(), 15), 8.0f);
    EXPECT_EQ(fifteen[0], 9.0f);  // the input is not sorted in place
    const float nine[9] = {3, 3, 1, 1, 2, 9, 9, 9, 0};
    EXPECT_EQ(FFTListener::mid_pred(nine, 9), 3.0f);
    const float eightZeros[15] = {440, 440, 440, 440, 440, 440, 440, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(FFTListener::mid_pred(eightZeros, 15), 0.0f);
    const float sevenZeros[15] = {440, 440, 440, 440, 440, 440, 440, 440, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(FFTListener::mid_pred(sevenZeros, 15), 440.0f);
    const float two[2] = {5, 1};
    EXPECT_EQ(FFTListener::mid_pred(two, 2), 1.0f);  // lower middle for an even count
    EXPECT_EQ(FFTListener::mid_pred(two, 0), 0.0f);
}

TEST(Tau, MatchesTheCorrectionFunction)
{
    for (float x : {0.0f, 0.01f, 0.1f, 0.25f, 1.0f, 4.0f}) {
        const long double lx = x;
        const long double root = std::sqrt(6.0L) / 3.0L;
        const long double expected = 0.25L * std::log(3 * lx * lx + 6 * lx + 1) -
                                     std::sqrt(6.0L) / 24.0L * std::log((lx + 1 - root) / (lx + 1 + root));
        EXPECT_NEAR(FFTListener::tau(x), static_cast<double>(expected), 1e-6) << x;
    }
    EXPECT_NEAR(FFTListener::tau(0.0f), 0.2339, 1e-4);
}

// A prepared autocorrelation: a first lobe that ends at lag 10, a slightly negative floor,
// and single-lag peaks where given.
std::vector<float> preparedR(std::initializer_list<std::pair<const int, float>> peaks)
{
    std::vector<float> r(8192, -0.05f);
    for (int i = 0; i < 10; ++i)
        r[static_cast<size_t>(i)] = 1.0f - 0.1f * static_cast<float>(i);
    r[10] = -0.2f;
    for (const auto& [lag, value] : peaks)
        r[static_cast<size_t>(lag)] = value;
    return r;
}

const std::vector<float> kFlatSpectrum(8192, 0.0f);

TEST(Mode3, OctaveDecisions)
{
    // Main peak at lag 400 (110.25 Hz). With a silent spectrum the refinement never applies,
    // so the raw estimate is the period frequency times the octave factor.
    const struct {
        const char* what;
        std::initializer_list<std::pair<const int, float>> peaks;
        bool playing;
        float expected;  // raw estimate, freqSeq[0]; 0: no estimate
    } cases[] = {
        {"main peak alone", {{400, 1.0f}}, false, 110.25f},
        {"a/2 above 0.98 and a/4 below doubles", {{400, 1.0f}, {200, 0.99f}}, false, 220.5f},
        {"a/2 just below 0.98 of the peak", {{400, 1.0f}, {200, 0.97f}}, false, 110.25f},
        {"a/2 and a/4 above, a/8 below quadruples", {{400, 1.0f}, {200, 0.99f}, {100, 0.99f}}, false, 441.0f},
        {"a/4 alone above quadruples", {{400, 1.0f}, {100, 0.99f}}, false, 441.0f},
        {"strong 2a ends the check at f = 1", {{400, 1.0f}, {800, 0.99f}, {100, 0.99f}}, false, 110.25f},
        {"strong 4a ends the check at f = 1", {{400, 1.0f}, {1600, 0.99f}, {100, 0.99f}}, false, 110.25f},
        {"a/2 consistent with 2a (ratio 4.08)", {{400, 1.0f}, {800, 0.9f}, {196, 0.99f}}, false, 220.5f},
        {"a/2 inconsistent with 2a (ratio 4.10) is dropped", {{400, 1.0f}, {800, 0.9f}, {195, 0.99f}}, false, 110.25f},
        {"without the tone the strongest peak wins", {{400, 1.0f}, {200, 0.95f}}, false, 110.25f},
        {"with the tone the first peak above 0.9 wins", {{400, 1.0f}, {200, 0.95f}}, true, 220.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto listener = std::make_unique<FFTListener>();
        listener->setPlaying(c.playing);
        auto r = preparedR(c.peaks);
        listener->pitchTracking4(r.data(), kFlatSpectrum.data());
        EXPECT_NEAR(listener->freqSeq()[0], c.expected, 1e-3f);
        EXPECT_EQ(listener->freqSeq()[1], listener->freqSeq()[0]);  // aged once
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(r[static_cast<size_t>(i)], 0.0f);  // first lobe cleared in place
    }
}

TEST(Mode3, PeriodIsAveragedOverMultiples)
{
    // Peaks at 401, 800 and 1203 (and nothing positive near 1600): the period is the mean of
    // 401/1, 800/2 and 1203/3 = 400.67 lags.
    auto listener = std::make_unique<FFTListener>();
    auto r = preparedR({{401, 1.0f}, {800, 0.9f}, {1203, 0.8f}});
    listener->pitchTracking4(r.data(), kFlatSpectrum.data());
    EXPECT_NEAR(listener->freqSeq()[0], 44100.0 / ((401.0 + 400.0 + 401.0) / 3.0), 1e-2);
}

TEST(Mode3, NoEstimateLeavesEverythingAlone)
{
    auto listener = std::make_unique<FFTListener>();
    listener->setTheFreq(330.0f);
    // Main peak below lag 5.
    auto early = preparedR({});
    std::fill(early.begin(), early.begin() + 10, -0.01f);
    early[1] = -0.3f;
    early[4] = 0.9f;
    listener->pitchTracking4(early.data(), kFlatSpectrum.data());
    // An all-NaN autocorrelation (what an all-zero window would give).
    std::vector<float> nan(8192, NAN);
    listener->pitchTracking4(nan.data(), kFlatSpectrum.data());
    // No positive value near the main peak's multiples: every value is negative.
    std::vector<float> negative(8192, -0.5f);
    listener->pitchTracking4(negative.data(), kFlatSpectrum.data());
    EXPECT_EQ(listener->theFreq(), 330.0f);
    EXPECT_EQ(listener->mFreq(), 0.0f);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(listener->freqSeq()[i], 0.0f);
}

// Twelve analyses of a steady 110.25 Hz seen at one lag only (k = 1).
void steadyHistory(FFTListener& listener, std::vector<float>* published = nullptr, std::vector<float>* medians = nullptr)
{
    const auto steady = preparedR({{400, 1.0f}});
    for (int i = 0; i < 12; ++i) {
        auto r = steady;
        listener.pitchTracking4(r.data(), kFlatSpectrum.data());
        if (published)
            published->push_back(listener.theFreq());
        if (medians)
            medians->push_back(listener.mFreq());
    }
}

TEST(Mode3, MedianFiltersAndStabilityWindow)
{
    auto listener = std::make_unique<FFTListener>();
    std::vector<float> published, medians;
    steadyHistory(*listener, &published, &medians);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(medians[static_cast<size_t>(i)], 0.0f) << i;
    EXPECT_FLOAT_EQ(medians[7], 110.25f);  // 8 of 15 entries hold the note
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(published[static_cast<size_t>(i)], 0.0f) << i;
    EXPECT_FLOAT_EQ(published[11], 110.25f);  // 5 of 9 first-median outputs hold it

    // A 5 % jump seen at one lag only (k = 1): the test compares the newest estimate with
    // itself, so the old median stays published.
    auto jump = preparedR({{380, 1.0f}});
    listener->pitchTracking4(jump.data(), kFlatSpectrum.data());
    EXPECT_FLOAT_EQ(listener->theFreq(), 110.25f);
    EXPECT_FLOAT_EQ(listener->mFreq(), 110.25f);

    // The same jump seen at two multiples (k = 2) reaches back to the previous estimate,
    // which is more than 1 % away: nothing stable is published.
    auto other = std::make_unique<FFTListener>();
    steadyHistory(*other);
    auto jump2 = preparedR({{380, 1.0f}, {760, 0.9f}});
    other->pitchTracking4(jump2.data(), kFlatSpectrum.data());
    EXPECT_EQ(other->theFreq(), 0.0f);
    EXPECT_EQ(other->mFreq(), 0.0f);
    EXPECT_FLOAT_EQ(other->freqSeq()[1], 116.052628f);  // the history keeps the estimate
    EXPECT_FLOAT_EQ(other->freqSeq()[2], 110.25f);
}

float readingAfter(int mode, const std::vector<int16_t>& samples, int thread = 115)
{
    auto listener = std::make_unique<FFTListener>();
    listener->setThread(thread);
    listener->setTuningMode(mode);
    tones::feed(*listener, samples);
    return listener->theFreq();
}

TEST(Mode3, FirstPublicationAtTheTwelfthAnalysis)
{
    auto listener = std::make_unique<FFTListener>();
    listener->setThread(172);
    listener->setTuningMode(3);
    std::vector<float> freq, median;
    int block = 0;
    tones::feed(*listener, tones::sine(440.0, 8000.0, 1.0), 1024, [&] {
        if (++block >= 8) {  // the 8th block completes the window: one analysis per block from here
            freq.push_back(listener->theFreq());
            median.push_back(listener->mFreq());
        }
    });
    ASSERT_GE(freq.size(), 13u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(median[i], 0.0f) << "analysis " << i + 1;
    EXPECT_NEAR(median[7], 440.0f, 0.05f);
    for (size_t i = 0; i < 11; ++i)
        EXPECT_EQ(freq[i], 0.0f) << "analysis " << i + 1;
    EXPECT_NEAR(freq[11], 440.0f, 0.05f);
}

TEST(Mode3, OnePercentStabilityRule)
{
    // A note that moves by 1.1 % is published as 0 while its raw estimates disagree; a move
    // of 0.45 % never is.
    for (const auto& [second, expectZero] : {std::pair{445.0, true}, std::pair{442.0, false}}) {
        auto listener = std::make_unique<FFTListener>();
        listener->setThread(172);
        listener->setTuningMode(3);
        tones::feed(*listener, tones::sine(440.0, 8000.0, 1.0));
        ASSERT_NEAR(listener->theFreq(), 440.0f, 0.05f);
        bool sawZero = false;
        tones::feed(*listener, tones::sine(second, 8000.0, 1.0, 44100), 1024, [&] {
            sawZero = sawZero || (listener->theFreq() == 0.0f && listener->mFreq() == 0.0f);
        });
        EXPECT_EQ(sawZero, expectZero) << second;
        EXPECT_NEAR(listener->theFreq(), second, 0.05) << second;
    }
}

TEST(Mode3, SineReadings)
{
    // Expected readings of steady sines after one second. Rows marked as limits record what
    // this tracker is known to do rather than the true pitch.
    const struct {
        double f;
        double expected;
        double tolCents;
        const char* note;
    } cases[] = {
        {155.56, 155.56, 0.2, "above 150 Hz the spectral refinement is used"},
        {196.00, 196.00, 0.2, ""},
        {440.00, 440.00, 0.2, ""},
        {880.00, 880.00, 0.2, ""},
        {1046.50, 1046.50, 0.2, ""},
        {1318.51, 1318.51, 0.2, "above 1046.5 Hz the strongest bin is refined"},
        {3135.96, 3135.96, 0.2, ""},
        {110.00, 109.735, 1.0, "limit: below 150 Hz the period comes from integer lags (-4 cents)"},
        {82.41, 81.527, 1.0, "limit: low E reads 19 cents flat"},
        {36.71, 37.652, 2.0, "limit: 44 cents sharp"},
        {30.87, 447.2, 5.0, "limit: the first lobe outlasts lag 100; the peak lands near lag 100"},
        {2637.02, 880.09, 2.0, "limit: reads a twelfth low"},
        {3951.07, 658.21, 2.0, "limit: reads more than two octaves low"},
    };
    for (const auto& c : cases) {
        const float got = readingAfter(3, tones::sine(c.f, 8000.0, 1.0));
        ASSERT_GT(got, 0.0f) << c.f << " " << c.note;
        EXPECT_NEAR(tones::cents(got, c.expected), 0.0, c.tolCents) << c.f << " Hz read " << got << ": " << c.note;
    }
}

TEST(Mode3, HarmonicTonesSilenceAndConstantInput)
{
    const struct {
        const char* what;
        double f0;
        std::vector<double> harmonics;
        double decay;
        const char* name;
        double expectedCents;  // from f0
        double tolCents;
    } cases[] = {
        {"plucked A2", 110.0, {6000, 3000, 2000, 1500, 1200}, 1.0, "A2", 0.0, 2.0},
        {"plucked E2 with a strong second harmonic", 82.41, {3000, 6000, 3000, 1500, 800}, 1.0, "E2", 0.0, 6.0},
        {"plucked G3", 196.0, {6000, 3000, 2000, 1500, 1200}, 1.0, "G3", 0.0, 0.5},
        {"plucked E4", 329.63, {6000, 3000, 2000, 1500, 1200}, 1.0, "E4", 0.0, 0.5},
        {"missing fundamental at 110 Hz", 110.0, {0, 5000, 4000, 3000, 2000}, 0.0, "A2", 0.0, 1.0},
        {"missing fundamental at 220 Hz", 220.0, {0, 5000, 4000, 3000, 2000}, 0.0, "A3", 0.0, 2.0},
        // Limit: above 1046.5 Hz the strongest bin is refined whatever the period says, so a
        // second harmonic stronger than the fundamental reads an octave high.
        {"E6 with a strong second harmonic", 1318.51, {3000, 6000, 1000}, 1.0, "E7", 1200.0, 0.5},
    };
    for (const auto& c : cases) {
        const float got = readingAfter(3, tones::harmonic(c.f0, c.harmonics, 2.0, c.decay));
        const TuningResult r = QELSSPack::getTuningResult(got);
        EXPECT_EQ(noteName(r), c.name) << c.what << ": " << got << " Hz";
        EXPECT_NEAR(tones::cents(got, c.f0), c.expectedCents, c.tolCents) << c.what;
    }
    EXPECT_EQ(readingAfter(3, tones::constant(0, 44100), 0), 0.0f);
    EXPECT_EQ(readingAfter(3, tones::constant(2000, 44100), 0), 0.0f);
}

// A cosine autocorrelation with the given period in lags.
std::vector<float> cosineR(double period)
{
    std::vector<float> r(8192);
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = static_cast<float>(std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / period));
    return r;
}

TEST(Mode0, PublishesAtOnceButDelaysALargeFall)
{
    FFTListener listener;
    auto call = [&](double period) {
        auto r = cosineR(period);
        listener.pitchTracking(r.data(), kFlatSpectrum.data());
        return listener.theFreq();
    };
    const float high = call(100.0);  // no median filters: the first estimate is published
    EXPECT_GT(high, 0.0f);
    EXPECT_EQ(listener.lastPickedFREQ(), high);
    EXPECT_EQ(call(100.0), high);

    // A fall of about 11 %: held back once, published when the next estimate repeats it.
    EXPECT_EQ(call(112.0), high);
    const float low = listener.lastPickedFREQ();
    EXPECT_LT(low, high / 1.1f);
    EXPECT_EQ(call(112.0), low);
    // A rise is published at once.
    EXPECT_EQ(call(100.0), high);
    // A fall of about 5 % is published at once too.
    const float lower = call(105.0);
    EXPECT_LT(lower, high);
    EXPECT_GT(lower, high / 1.1f);
}

TEST(OtherModes, SteadySinesReadWithinTenCents)
{
    for (int mode : {0, 1, 2}) {
        for (double f : {196.0, 440.0, 880.0}) {
            const float got = readingAfter(mode, tones::sine(f, 8000.0, 1.0));
            ASSERT_GT(got, 0.0f) << "mode " << mode << " " << f;
            EXPECT_NEAR(tones::cents(got, f), 0.0, 10.0) << "mode " << mode << " " << f << " read " << got;
        }
    }
}

} // namespace
