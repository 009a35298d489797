// SPDX-License-Identifier: GPL-3.0-or-later
// An audio source that plays an audio file to the listener instead of a live device: 1024-frame
// blocks of 16-bit samples fed through the capture callback in real time on its own thread,
// looping, with the same input levels as the live input. For the tuner window's --input FILE.
// The file is decoded as it plays, so memory stays the same whatever its length.
#pragma once

#include "AudioBackend.h"
#include "AudioFileReader.h"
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

    // Opens the file (mixed to mono, resampled to 44100 Hz as it plays) and decodes its first
    // block. Returns false and sets *error (one sentence) when it cannot be read or holds no
    // samples. Not while running.
    bool load(const QString& path, QString* error);
    // Plays the file again from its start when it ends (the default); otherwise the source
    // stops after the last block and isRunning() turns false.
    void setLoop(bool loop) { loop_ = loop; }
    // Seconds of audio the file's header claims (0 when it claims none).
    double duration() const { return duration_; }

    // AudioBackend. start() fails when nothing is loaded.
    bool start(FFTListener& listener) override;
    void stop() override;
    bool isRunning() const override { return running_.load(std::memory_order_relaxed); }
    float averagePower() const override { return isRunning() ? meter_.averagePower() : 0.0f; }
    float peakPower() const override { return isRunning() ? meter_.peakPower() : 0.0f; }

private:
    void run(FFTListener* listener);
    // Fills up to count samples of the next block, rewinding at the end when looping.
    int fill(float* out, int count);

    AudioFileStream stream_;
    bool loaded_ = false;
    double duration_ = 0.0;
    bool loop_ = true;
    bool warned_ = false;  // a decoding error was logged
    LevelMeter meter_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
};
