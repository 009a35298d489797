// SPDX-License-Identifier: GPL-3.0-or-later
// The listener's intake: life cycle, the capture callback with its sliding window and
// silence gate, and the reference tone of the output path.
#include "FFTListener.h"
#include "AudioBackend.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>

FFTListener* FFTListener::sharedListener()
{
    static std::mutex lock;
    static FFTListener* shared = nullptr;
    std::lock_guard<std::mutex> guard(lock);
    if (!shared)
        shared = new FFTListener;
    return shared;
}

void FFTListener::setAudioBackend(AudioBackend* backend) { backend_ = backend; }

void FFTListener::setupQueue()
{
    if (isSetuped_)
        return;
    sampleIndex_ = 0;
    isSetuped_ = true;
}

void FFTListener::listen()
{
    setupQueue();
    // The analysis must be ready before the first block; never reset it under a running stream.
    if (!isListening()) {
        setupFFT();
        if (backend_)
            backend_->start(*this);
    }
    isStarted_ = true;
}

void FFTListener::stop()
{
    if (isStarted_ && backend_)
        backend_->stop();
}

void FFTListener::pause() {}

bool FFTListener::isListening() const { return backend_ && backend_->isRunning(); }
float FFTListener::averagePower() const { return isListening() ? backend_->averagePower() : 0.0f; }
float FFTListener::peakPower() const { return isListening() ? backend_->peakPower() : 0.0f; }

int FFTListener::captureCallback(const int16_t* samples, int frames)
{
    if (!samples || frames <= 0)
        return 0;
    if (frames <= kMaxBlock) {
        processBlock(samples, frames);
        return 0;
    }
    // Chunks end where the window completes, so none overfills it and no sample is lost.
    for (int done = 0; done < frames;) {
        int chunk = frames - done < kBlock ? frames - done : kBlock;
        if (chunk > kWindow - sampleIndex_)
            chunk = kWindow - sampleIndex_;
        processBlock(samples + done, chunk);
        done += chunk;
    }
    return 0;
}

void FFTListener::processBlock(const int16_t* samples, int frames)
{
    // The render step: the block lands in sampleBuffer, from which everything else reads.
    std::memcpy(sampleBuffer_, samples, static_cast<size_t>(frames) * sizeof(int16_t));

    // The block mean divides by the design block size whatever the actual size is.
    float sum = 0.0f;
    for (int i = 0; i < frames; ++i)
        sum += static_cast<float>(sampleBuffer_[i]);
    const float mean = sum * 0.0009765625f;

    if (frames < kWindow) {
        const size_t keep = static_cast<size_t>(kWindow - frames) * sizeof(float);
        std::memmove(sampleBufferP_, sampleBufferP_ + frames, keep);
    }

    // Append the block; once the window is full the rest of the block is not written and
    // its places keep what they held.
    float energy = 0.0f;
    bool full = false;
    const int base = kWindow - frames;
    for (int i = 0; i < frames; ++i) {
        const float s = static_cast<float>(sampleBuffer_[i]);
        sampleBufferP_[base + i] = s;
        ++sampleIndex_;
        const float d = s - mean;
        energy += d * d;
        if (sampleIndex_ >= kWindow) {
            full = true;
            break;
        }
    }
    if (!full)
        return;

    // Re-arm so the next analysis comes 1024 samples later.
    sampleIndex_ = kWindow - kBlock;
    const double logEnergy = energy > 0.0f ? std::log(static_cast<double>(energy)) : 0.0;
    level_.store(energy > 0.0f ? 10 * static_cast<int32_t>(std::trunc(logEnergy)) : 0,
                 std::memory_order_relaxed);

    // The silence gate: a quiet block leaves theFreq and the tracker histories as they are.
    if (energy <= 0.0f || 10.0 * logEnergy < static_cast<double>(thread())) {
        pitchResult_.clear();
        lastPitchOnly_.clear();
        llastPitchOnly_.clear();
        peakDif_ = 0.0f;
        range_ = 0.0f;
        return;
    }
    getFFTMap();
}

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
