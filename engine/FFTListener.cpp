// SPDX-License-Identifier: GPL-3.0-or-later
// The listener's life cycle, its settings, the capture callback into the front end, and the
// reference tone of the output path.
#include "FFTListener.h"
#include "AudioBackend.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>

// The mutex makes only the first caller construct the listener. It is never deleted, so the
// pointer stays valid for the whole process. Only this instance starts with precise readings on.
FFTListener* FFTListener::sharedListener()
{
    static std::mutex lock;
    static FFTListener* shared = nullptr;
    std::lock_guard<std::mutex> guard(lock);
    if (!shared) {
        shared = new FFTListener;
        shared->setPreciseReadings(true);
    }
    return shared;
}

void FFTListener::setAudioBackend(AudioBackend* backend) { backend_ = backend; }

// The isSetuped_ flag makes this run once, so a later listen() does not reset the fill counter.
void FFTListener::setupQueue()
{
    if (isSetuped_)
        return;
    front_.setSampleIndex(0);
    isSetuped_ = true;
}

// A listener that is not ready returns before isStarted_ is set. The backend's start() result is
// not checked here: isStarted_ becomes true whenever readiness passes.
void FFTListener::listen()
{
    if (!isReady())
        return;
    setupQueue();
    // The analysis must be ready before the first block; never reset it under a running stream.
    if (!isListening()) {
        setupFFT();
        if (backend_)
            backend_->start(*this);
    }
    isStarted_ = true;
}

// isStarted_ is not cleared here, so the destructor calls stop() again.
void FFTListener::stop()
{
    if (isStarted_ && backend_)
        backend_->stop();
}

void FFTListener::pause() {}

bool FFTListener::isListening() const { return backend_ && backend_->isRunning(); }
float FFTListener::averagePower() const { return isListening() ? backend_->averagePower() : 0.0f; }
float FFTListener::peakPower() const { return isListening() ? backend_->peakPower() : 0.0f; }

FFTListener::FFTListener() = default;

FFTListener::~FFTListener()
{
    if (isStarted_)
        stop();
}

// A relaxed store is enough because the audio thread reads this single word on its next block.
bool FFTListener::setThread(int32_t t)
{
    if (t < kMinThread || t > kMaxThread)
        return false;
    thread_.store(t, std::memory_order_relaxed);
    return true;
}

bool FFTListener::setTuningMode(int32_t m)
{
    if (m < kFirstTrackerMode || m > kLastTrackerMode)
        return false;
    tuningMode_.store(m, std::memory_order_relaxed);
    return true;
}

// The front end calls runTracker as its callback when a block completes an analysis. The return
// value is always 0.
int FFTListener::captureCallback(const int16_t* samples, int frames)
{
    if (isReady())
        front_.capture(samples, frames, thread(), [this] { runTracker(); });
    return 0;
}

// theta_ is the phase of the fundamental and dtheta_ the phase of the octave. At 440 Hz they
// advance about 0.0627 and 0.1254 radians per sample. Both are kept between blocks so the tone has
// no clicks.
int FFTListener::renderCallback(float* out, int frames)
{
    if (!out || frames <= 0)
        return 0;
    if (!playing()) {
        std::memset(out, 0, static_cast<size_t>(frames) * sizeof(float));
        return 0;
    }
    // A square wave at playFreq (amplitude 0.6) plus one at its octave (0.4), phase-continuous.
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    const double p = playFreq();
    double theta = theta_;
    double dtheta = dtheta_;
    for (int i = 0; i < frames; ++i) {
        // The two square waves sum to -1, -0.2, 0.2 or 1, so the output stays within ±1.
        out[i] = static_cast<float>((std::sin(dtheta) < 0.0 ? -0.4 : 0.4) + (std::sin(theta) < 0.0 ? -0.6 : 0.6));
        theta += kTwoPi * p / kSampleRate;
        if (theta > kTwoPi)
            theta -= kTwoPi;
        dtheta += 2.0 * kTwoPi * p / kSampleRate;
        if (dtheta > kTwoPi)
            dtheta -= kTwoPi;
    }
    theta_ = theta;
    dtheta_ = dtheta;
    return 0;
}

void FFTListener::setupFFT() { front_.clearResults(); }

void FFTListener::getFFTMap()
{
    if (!isReady())
        return;
    front_.analyse();
    runTracker();
}

TrackerFrame FFTListener::frame(float* r, const float* S) const
{
    return {r, S, front_.spectrumReal(), front_.spectrumImag(), playing(), front_.window()};
}

// Only the fields a tracker filled overwrite the shared values, so a frame with no estimate leaves
// the last reading in place.
void FFTListener::publish(const TrackerResult& result)
{
    if (result.median)
        mFreq_.store(*result.median, std::memory_order_relaxed);
    if (result.freq)
        theFreq_.store(*result.freq, std::memory_order_relaxed);
}

// Modes outside 0..kTrackerCount-1, such as -1 and 4, run no tracker.
void FFTListener::runTracker()
{
    const int32_t mode = tuningMode();
    if (mode < 0 || mode >= kTrackerCount)
        return;
    publish(trackerFor(mode).track(frame(front_.autocorrelation(), front_.powerSpectrum())));
}

// Mode 3 with precise readings goes to precise_; every other mode indexes trackers_ directly, so
// mode must already be in range.
PitchTracker& FFTListener::trackerFor(int32_t mode)
{
    if (mode == static_cast<int32_t>(TrackerMode::Tuner) && preciseReadings())
        return precise_;
    return *trackers_[mode];
}

// Each pitchTrackingN runs its fixed tracker whatever tuningMode is. Only mode 3 goes through
// trackerFor, so the precise-readings setting applies to it.
void FFTListener::pitchTracking(float* r, const float* S)
{
    if (isReady())
        publish(autocorrelation_.track(frame(r, S)));
}

void FFTListener::pitchTracking2(float* r, const float* S)
{
    if (isReady())
        publish(firstPeak_.track(frame(r, S)));
}

void FFTListener::pitchTracking3(float* r, const float* S)
{
    if (isReady())
        publish(wideOctave_.track(frame(r, S)));
}

void FFTListener::pitchTracking4(float* r, const float* S)
{
    if (isReady())
        publish(trackerFor(static_cast<int32_t>(TrackerMode::Tuner)).track(frame(r, S)));
}

float FFTListener::lastPickedFREQ() const
{
    return trackerMode() == TrackerMode::WideOctave ? wideOctave_.lastPickedFREQ() : autocorrelation_.lastPickedFREQ();
}

const std::string& FFTListener::pitchResult() const
{
    // A function-local static, so the returned reference stays valid after the call.
    static const std::string empty;
    return empty;
}
