// SPDX-License-Identifier: GPL-3.0-or-later
// A listener whose buffers or FFT plans cannot be made says so and analyses nothing. This
// binary replaces FFTW's allocator and the two plan makers with ones that can be told to fail
// (forwarding to FFTW otherwise), so each failure at construction can be made to happen.
#include "AudioBackend.h"
#include "FFTListener.h"
#include "Tones.h"

#include <dlfcn.h>
#include <fftw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int allocationsUntilFailure = -1;  // the allocation with this number fails (counting from 0); -1: none
int allocationsSeen = 0;
bool failForwardPlan = false;
bool failInversePlan = false;

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {
void* fftwf_malloc(size_t n)
{
    static const auto next = real<void* (*)(size_t)>("fftwf_malloc");
    if (allocationsSeen++ == allocationsUntilFailure)
        return nullptr;
    return next(n);
}

fftwf_plan fftwf_plan_dft_r2c_1d(int n, float* in, fftwf_complex* out, unsigned flags)
{
    static const auto next = real<fftwf_plan (*)(int, float*, fftwf_complex*, unsigned)>("fftwf_plan_dft_r2c_1d");
    return failForwardPlan ? nullptr : next(n, in, out, flags);
}

fftwf_plan fftwf_plan_dft_c2r_1d(int n, fftwf_complex* in, float* out, unsigned flags)
{
    static const auto next = real<fftwf_plan (*)(int, fftwf_complex*, float*, unsigned)>("fftwf_plan_dft_c2r_1d");
    return failInversePlan ? nullptr : next(n, in, out, flags);
}
}

namespace {

class CountingBackend : public AudioBackend {
public:
    bool start(FFTListener&) override
    {
        ++starts;
        running = true;
        return true;
    }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    float averagePower() const override { return 0.5f; }
    float peakPower() const override { return 0.5f; }
    int starts = 0;
    bool running = false;
};

struct Failure {
    std::string what;
    int allocation;  // -1: every allocation succeeds
    bool forward;
    bool inverse;
    const char* errorWord;
};

std::vector<Failure> failures()
{
    std::vector<Failure> out;
    for (int i = 0; i < 7; ++i)  // the sample block, the window, the results and the work area
        out.push_back({"buffer " + std::to_string(i), i, false, false, "buffers"});
    out.push_back({"forward plan", -1, true, false, "plans"});
    out.push_back({"inverse plan", -1, false, true, "plans"});
    return out;
}

TEST(ConstructionFailure, ReportedAndNothingIsAnalysed)
{
    const auto loud = tones::harmonic(220.0, {8000, 4000, 2000}, 1.0);
    for (const Failure& f : failures()) {
        SCOPED_TRACE(f.what);
        allocationsSeen = 0;
        allocationsUntilFailure = f.allocation;
        failForwardPlan = f.forward;
        failInversePlan = f.inverse;
        {
            CountingBackend backend;
            FFTListener listener;
            allocationsUntilFailure = -1;
            failForwardPlan = failInversePlan = false;

            EXPECT_FALSE(listener.isReady());
            EXPECT_NE(listener.error().find(f.errorWord), std::string::npos) << listener.error();
            EXPECT_EQ(listener.displayData(), nullptr);
            EXPECT_EQ(listener.sampleBufferP(), nullptr);

            listener.setThread(0);
            listener.setTuningMode(3);
            tones::feed(listener, loud);
            listener.getFFTMap();
            std::vector<float> r(8192, 0.5f), S(8192, 1.0f);
            for (auto track : {&FFTListener::pitchTracking, &FFTListener::pitchTracking2,
                               &FFTListener::pitchTracking3, &FFTListener::pitchTracking4})
                (listener.*track)(r.data(), S.data());
            EXPECT_EQ(listener.sampleIndex(), 0);
            EXPECT_EQ(listener.level(), 0);
            EXPECT_EQ(listener.theFreq(), 0.0f);
            EXPECT_EQ(listener.freqSeq()[0], 0.0f);

            listener.setAudioBackend(&backend);
            listener.listen();
            EXPECT_EQ(backend.starts, 0);
            EXPECT_FALSE(listener.isListening());
        }  // whatever was made is released (checked by the leak sanitizer in that build)
    }
}

TEST(ConstructionFailure, ReadyListenerAnalyses)
{
    allocationsSeen = 0;
    allocationsUntilFailure = -1;
    FFTListener listener;
    EXPECT_TRUE(listener.isReady());
    EXPECT_TRUE(listener.error().empty());
    EXPECT_EQ(allocationsSeen, 7);  // every buffer went through the replaced allocator
    listener.setThread(115);
    listener.setTuningMode(3);
    tones::feed(listener, tones::harmonic(220.0, {8000, 4000, 2000}, 1.0));
    EXPECT_NEAR(listener.theFreq(), 220.0f, 0.5f);
}

} // namespace
