// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioInput.h"

#include "FFTListener.h"

#include <QCoreApplication>

#include <cstring>


// Drives one stream at a time through the driver. start() records the listener and sets wanted_;
// open() picks the input device by name, pairs it with an output, then opens and starts the
// stream; close() hands the stream to closeAudioStream(). A 1000 ms timer runs checkStream(),
// which reopens a stopped or stalled stream and, while none is open, retries at growing intervals.
// onBlock() runs on the device's thread and touches only the meter, the listener and the atomic
// block counter; everything else stays on the UI thread. Route, problem and running signals fire
// only when the value actually changes.
AudioInput::AudioInput(AudioDriver* driver, QObject* parent)
    : QObject(parent), driver_(driver ? driver : AudioDriver::portAudio())
{
    checkTimer_.setInterval(kCheckIntervalMs);
    connect(&checkTimer_, &QTimer::timeout, this, &AudioInput::checkStream);
}

AudioInput::~AudioInput() { close(); }

AudioInput* AudioInput::shared()
{
    // A function-local static, so the object is created once, on the first call, and never
    // deleted. The aboutToQuit connection is made only if an application object already exists at
    // that moment.
    static AudioInput* input = [] {
        auto* created = new AudioInput;
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, created, &AudioInput::stop);
        return created;
    }();
    return input;
}

void AudioInput::setDeviceName(const QString& name)
{
    if (name == deviceName_)
        return;
    deviceName_ = name;
    // Only a wanted input is reopened on the new name; if that open fails, the check timer keeps
    // retrying.
    if (wanted_) {
        close();
        open();
    }
}

bool AudioInput::start(FFTListener& listener)
{
    // Already running for the same listener: nothing to do, so repeated starts do not reopen the
    // device.
    if (wanted_ && stream_ && listener_ == &listener)
        return true;
    // The old stream is closed, and its callback disconnected, before listener_ is replaced.
    close();
    listener_ = &listener;
    wanted_ = true;
    checkTimer_.start();
    return open();
}

void AudioInput::stop()
{
    wanted_ = false;
    checkTimer_.stop();
    close();
}

float AudioInput::averagePower() const { return isRunning() ? meter_.averagePower() : 0.0f; }
float AudioInput::peakPower() const { return isRunning() ? meter_.peakPower() : 0.0f; }

bool AudioInput::routeIsInstrument() const { return ::routeIsInstrument(routeName_, inputType_); }

void AudioInput::setInputType(InputType type)
{
    if (type == inputType_)
        return;
    inputType_ = type;
    emit routeChanged();
}

void AudioInput::checkStream()
{
    if (!wanted_)
        return;
    if (!stream_) {
        // Backoff while no stream is open. open() resets quietChecks_ to 0, and each failure
        // doubles the wait, capped at kMaxRetryChecks, so the gaps run 1, 2, 4, 8, 10, 10 checks.
        // A successful open sets the wait back to 1.
        if (++quietChecks_ >= retryChecks_ && !open())
            retryChecks_ = retryChecks_ * 2 > kMaxRetryChecks ? kMaxRetryChecks : retryChecks_ * 2;
        return;
    }
    // A stream that stopped (its device failed or went away) is reopened at once, without waiting
    // for the stall count.
    if (!stream_->isActive()) {
        setProblem(tr("The audio input \"%1\" stopped; reopening it.").arg(routeName_));
        close();
        open();
        return;
    }
    // Any new block since the last check proves the stream alive and clears the stall count.
    const uint64_t blocks = blockCount();
    if (blocks != blocksAtLastCheck_) {
        blocksAtLastCheck_ = blocks;
        quietChecks_ = 0;
        return;
    }
    // kStallChecks checks in a row without a new block, about 5 s at the 1000 ms interval, count
    // as a stall.
    if (++quietChecks_ >= kStallChecks) {
        setProblem(tr("The audio input \"%1\" delivers no sound; reopening it.").arg(routeName_));
        close();
        open();
    }
}

void AudioInput::onBlock(void* context, const int16_t* in, float* out, int frames)
{
    auto* self = static_cast<AudioInput*>(context);
    // Real-time thread: only the meter, the listener's callbacks and the atomic counter are
    // touched here.
    if (in) {
        self->meter_.process(in, frames, AudioDriver::kSampleRate);
        if (self->listener_)
            self->listener_->captureCallback(in, frames);
    }
    // Without a listener, the output block is filled with zeros, so the device plays silence
    // rather than whatever the buffer held.
    if (out) {
        if (self->listener_)
            self->listener_->renderCallback(out, frames);
        else
            std::memset(out, 0, static_cast<size_t>(frames) * sizeof(float));
    }
    // Relaxed ordering is enough here, because checkStream() only compares the count between
    // checks.
    self->blocks_.fetch_add(1, std::memory_order_relaxed);
}

int AudioInput::findInputDevice(const QList<AudioDeviceInfo>& devices, QString* problem) const
{
    const AudioDeviceInfo* found = nullptr;
    // No name given: take the system's default input if it has input channels, else the first
    // device that has any.
    if (deviceName_.isEmpty()) {
        for (const AudioDeviceInfo& d : devices) {
            if (d.maxInputChannels > 0 && (d.isDefaultInput || !found))
                found = &d;
            if (found && found->isDefaultInput)
                break;
        }
        if (!found)
            *problem = tr("No audio input device was found.");
    } else {
        for (const AudioDeviceInfo& d : devices) {
            // An exact name match takes priority over any partial one.
            if (d.maxInputChannels > 0 && d.name == deviceName_) {
                found = &d;
                break;
            }
        }
        // Fallback: the first input device whose name contains the text, ignoring case. For
        // example, "usb" matches "USB Audio CODEC: - (hw:1,0)".
        for (const AudioDeviceInfo& d : devices) {
            if (!found && d.maxInputChannels > 0 && d.name.contains(deviceName_, Qt::CaseInsensitive))
                found = &d;
        }
        if (!found)
            *problem = tr("No audio input device matches \"%1\".").arg(deviceName_);
    }
    return found ? found->index : -1;
}

bool AudioInput::open()
{
    quietChecks_ = 0;
    // Opening needs a listener, and an already open stream counts as success.
    if (!listener_ || stream_)
        return stream_ != nullptr;
    // The list is read again on each open, so a device plugged in since the last try can be found.
    driver_->rescan();
    const QList<AudioDeviceInfo> devices = driver_->devices();
    QString problem;
    const int input = findInputDevice(devices, &problem);
    if (input < 0) {
        // The route is cleared, so routeName() shows no device while none matches.
        setRoute(QString());
        setProblem(problem);
        return false;
    }
    const AudioDeviceInfo* in = nullptr;
    for (const AudioDeviceInfo& d : devices)
        if (d.index == input)
            in = &d;

    // The output half of the duplex stream: the input device itself when it has outputs,
    // else the default output of the same host API. Without one the stream is input only.
    int output = -1;
    if (in->maxOutputChannels > 0) {
        output = in->index;
    } else {
        for (const AudioDeviceInfo& d : devices)
            if (d.isDefaultOutput && d.maxOutputChannels > 0 && d.hostApi == in->hostApi)
                output = d.index;
    }

    // The levels and block counters start from zero for the new stream, so the stall check counts
    // only this stream's blocks.
    meter_.reset();
    blocks_.store(0, std::memory_order_relaxed);
    blocksAtLastCheck_ = 0;
    QString error;
    std::unique_ptr<AudioStream> stream = driver_->open(input, output, &AudioInput::onBlock, this, &error);
    // If the duplex stream fails, it is retried as input only, so a device whose output half
    // cannot open still captures.
    if (!stream && output >= 0)
        stream = driver_->open(input, -1, &AudioInput::onBlock, this, &error);
    // A stream that opens but fails to start is dropped and reported like one that failed to open.
    if (stream && !stream->start(&error))
        stream.reset();
    // The route is set before the failure check, so the chosen device's name shows even while the
    // input is in its problem state.
    setRoute(in->name);
    if (!stream) {
        setProblem(tr("The audio input \"%1\" cannot be opened: %2").arg(in->name, error));
        return false;
    }
    stream_ = std::move(stream);
    // A successful open resets the retry backoff to one check.
    retryChecks_ = 1;
    setProblem(QString());
    setRunning(true);
    return true;
}

void AudioInput::close()
{
    // This waits up to the default 500 ms. A hung close leaves a detached thread, and the input
    // carries on with stream_ null.
    closeAudioStream(std::move(stream_));
    setRunning(false);
    meter_.reset();
}

void AudioInput::setRunning(bool running)
{
    // exchange returns the old value, so runningChanged fires only on a real change.
    if (running_.exchange(running, std::memory_order_relaxed) != running)
        emit runningChanged(running);
}

void AudioInput::setProblem(const QString& problem)
{
    if (problem == problem_)
        return;
    problem_ = problem;
    emit problemChanged(problem_);
}

void AudioInput::setRoute(const QString& name)
{
    if (name == routeName_)
        return;
    routeName_ = name;
    emit routeChanged();
}
