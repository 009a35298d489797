// SPDX-License-Identifier: GPL-3.0-or-later
// An audio source that plays a decoded file to the listener instead of a live device: 1024-frame
// blocks of 16-bit samples fed through the capture callback in real time on its own thread,
// looping, with the same input levels as the live input. For the tuner window's --input FILE.
#pragma once

#include "AudioBackend.h"
#include "LevelMeter.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class FFTListener;

class FileAudioSource final : public AudioBackend {
public:
    FileAudioSource() = default;
    ~FileAudioSource() override;
    FileAudioSource(const FileAudioSource&) = delete;
    FileAudioSource& operator=(const FileAudioSource&) = delete;

    // Decodes the whole file (mixed to mono, resampled to 44100 Hz). Returns false and sets
    // *error (one sentence) when it cannot be read or holds no samples. Not while running.
    bool load(const QString& path, QString* error);
    // Plays the file again from its start when it ends (the default); otherwise the source
    // stops after the last block and isRunning() turns false.
    void setLoop(bool loop) { loop_ = loop; }
    // Seconds of audio loaded.
    double duration() const { return static_cast<double>(samples_.size()) / 44100.0; }

    // AudioBackend. start() fails when nothing is loaded.
    bool start(FFTListener& listener) override;
    void stop() override;
    bool isRunning() const override { return running_.load(std::memory_order_relaxed); }
    float averagePower() const override { return isRunning() ? meter_.averagePower() : 0.0f; }
    float peakPower() const override { return isRunning() ? meter_.peakPower() : 0.0f; }

private:
    void run(FFTListener* listener);

    std::vector<int16_t> samples_;
    bool loop_ = true;
    LevelMeter meter_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
};
