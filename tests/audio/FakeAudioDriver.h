// SPDX-License-Identifier: GPL-3.0-or-later
// A device layer for the tests: a device list the test sets, streams the test drives block by
// block, and the faults a real device shows (open fails, the stream dies, it goes silent).
#pragma once

#include "AudioDriver.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

class FakeAudioDriver;

class FakeAudioStream final : public AudioStream {
public:
    FakeAudioStream(FakeAudioDriver& driver, int input, int output, AudioBlockCallback callback, void* context);
    ~FakeAudioStream() override;
    bool start(QString* error) override;
    void stop() override { active_ = false; }
    void disconnect() override { connected_ = false; }
    bool isActive() const override { return active_; }

    // One block through the callback, as the device's thread would deliver it; the output
    // lands in lastOutput.
    void deliver(const int16_t* in, int frames);
    void die() { active_ = false; }  // the device failed under the running stream

    int input;
    int output;
    std::vector<float> lastOutput;

private:
    FakeAudioDriver& driver_;
    AudioBlockCallback callback_;
    void* context_;
    bool active_ = false;
    bool connected_ = true;
};

class FakeAudioDriver final : public AudioDriver {
public:
    QList<AudioDeviceInfo> devices() const override { return list; }
    void rescan() override { ++rescans; }
    std::unique_ptr<AudioStream> open(int inputDevice, int outputDevice, AudioBlockCallback callback, void* context,
                                      QString* error) override
    {
        ++opens;
        if (!openError.isEmpty() || (failDuplex && inputDevice >= 0 && outputDevice >= 0)) {
            *error = openError.isEmpty() ? QStringLiteral("Invalid number of channels") : openError;
            return nullptr;
        }
        return std::make_unique<FakeAudioStream>(*this, inputDevice, outputDevice, callback, context);
    }

    static AudioDeviceInfo device(int index, const QString& name, int ins, int outs, bool isDefault,
                                  const QString& hostApi = QStringLiteral("ALSA"))
    {
        AudioDeviceInfo d;
        d.index = index;
        d.name = name;
        d.hostApi = hostApi;
        d.maxInputChannels = ins;
        d.maxOutputChannels = outs;
        d.defaultSampleRate = 44100.0;
        d.isDefaultInput = isDefault && ins > 0;
        d.isDefaultOutput = isDefault && outs > 0;
        return d;
    }

    FakeAudioStream* stream() const { return current.load(); }

    QList<AudioDeviceInfo> list;
    QString openError;        // every open fails with this reason
    bool failDuplex = false;  // opening input and output together fails
    bool failStart = false;
    int opens = 0;
    int rescans = 0;
    std::atomic<FakeAudioStream*> current{nullptr};  // the stream open last, null once closed
    std::atomic<bool> hangOnClose{false};  // closing blocks until this turns false again
    std::atomic<int> closed{0};
};

inline FakeAudioStream::FakeAudioStream(FakeAudioDriver& driver, int in, int out, AudioBlockCallback callback,
                                        void* context)
    : input(in), output(out), driver_(driver), callback_(callback), context_(context)
{
    driver_.current = this;
}

inline FakeAudioStream::~FakeAudioStream()
{
    while (driver_.hangOnClose.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    FakeAudioStream* self = this;
    driver_.current.compare_exchange_strong(self, nullptr);
    driver_.closed.fetch_add(1);
}

inline bool FakeAudioStream::start(QString* error)
{
    if (driver_.failStart) {
        *error = QStringLiteral("Device unavailable");
        return false;
    }
    active_ = true;
    return true;
}

inline void FakeAudioStream::deliver(const int16_t* in, int frames)
{
    lastOutput.assign(output >= 0 ? static_cast<size_t>(frames) : 0, -2.0f);
    if (connected_)
        callback_(context_, input >= 0 ? in : nullptr, output >= 0 ? lastOutput.data() : nullptr, frames);
}
