// SPDX-License-Identifier: GPL-3.0-or-later
#include "FFTListener.h"
#include "AudioBackend.h"

#include <mutex>

FFTListener* FFTListener::sharedListener()
{
    static std::mutex lock;
    static FFTListener* shared = nullptr;
    std::lock_guard<std::mutex> guard(lock);
    if (!shared)
        shared = new FFTListener;
    return shared;
}

FFTListener::FFTListener() = default;
FFTListener::~FFTListener() = default;
void FFTListener::setAudioBackend(AudioBackend* backend) { backend_ = backend; }
void FFTListener::listen() { if (backend_) backend_->start(*this); }
void FFTListener::stop() { if (backend_) backend_->stop(); }
void FFTListener::pause() {}
bool FFTListener::isListening() const { return backend_ && backend_->isRunning(); }
float FFTListener::averagePower() const { return isListening() ? backend_->averagePower() : 0.0f; }
float FFTListener::peakPower() const { return isListening() ? backend_->peakPower() : 0.0f; }
int FFTListener::captureCallback(const int16_t*, int) { return 0; }
int FFTListener::renderCallback(float* out, int frames)
{
    for (int i = 0; i < frames; ++i)
        out[i] = 0.0f;
    return 0;
}
