// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileAudioSource.h"

#include "AudioFileReader.h"
#include "FFTListener.h"

#include <QFile>

#include <chrono>

FileAudioSource::~FileAudioSource() { stop(); }

bool FileAudioSource::load(const QString& path, QString* error)
{
    if (thread_.joinable())
        stop();
    MonoAudio audio;
    std::string why;
    if (!readMonoAudio(QFile::encodeName(path).toStdString(), audio, &why, 44100)) {
        if (error)
            *error = QString::fromStdString(why);
        return false;
    }
    if (audio.samples.empty()) {
        if (error)
            *error = QStringLiteral("%1 holds no audio.").arg(path);
        return false;
    }
    samples_.resize(audio.samples.size());
    for (size_t i = 0; i < samples_.size(); ++i)
        samples_[i] = toPcm16(audio.samples[i]);
    return true;
}

bool FileAudioSource::start(FFTListener& listener)
{
    if (isRunning())
        return true;
    if (thread_.joinable())
        thread_.join();  // a source that played to its end without a loop
    if (samples_.empty())
        return false;
    meter_.reset();
    stopRequested_.store(false);
    running_.store(true);
    thread_ = std::thread(&FileAudioSource::run, this, &listener);
    return true;
}

void FileAudioSource::stop()
{
    stopRequested_.store(true);
    if (thread_.joinable())
        thread_.join();
    running_.store(false);
    meter_.reset();
}

void FileAudioSource::run(FFTListener* listener)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kFrames = FFTListener::kBlock;
    const auto blockTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(kFrames / FFTListener::kSampleRate));
    int16_t block[kFrames];
    size_t position = 0;
    auto due = Clock::now();
    while (!stopRequested_.load(std::memory_order_relaxed)) {
        int frames = 0;
        while (frames < kFrames) {
            if (position == samples_.size()) {
                if (!loop_)
                    break;
                position = 0;
            }
            block[frames++] = samples_[position++];
        }
        if (frames > 0) {
            meter_.process(block, frames);
            listener->captureCallback(block, frames);
        }
        if (frames < kFrames)
            break;
        due += blockTime;
        std::this_thread::sleep_until(due);
    }
    running_.store(false);
}
