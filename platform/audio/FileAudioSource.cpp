// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileAudioSource.h"

#include "AudioLog.h"
#include "FFTListener.h"

#include <QFile>

#include <chrono>

// Plays a decoded file to the listener on a worker thread. load() opens the stream and checks that
// it decodes; start() rewinds and launches run(); stop() sets stopRequested_ and joins the thread.
// run() pulls each block through fill(), converts it to 16-bit samples, meters it and hands it to
// captureCallback, pacing the blocks to real time. When the file ends without looping, run()
// clears running_ itself, so a later start() must still join that finished thread. Destroying the
// source stops it first, so the thread is joined before stream_ goes away.
FileAudioSource::~FileAudioSource() { stop(); }

bool FileAudioSource::load(const QString& path, QString* error)
{
    if (thread_.joinable())
        stop();
    loaded_ = false;
    duration_ = 0.0;
    std::string why;
    if (!stream_.open(QFile::encodeName(path).toStdString(), &why, 44100)) {
        if (error)
            *error = QString::fromStdString(why);
        return false;
    }
    // One sample decoded proves the file holds audio.
    float first = 0.0f;
    // The sample read here is consumed, but start() rewinds before playing, so it is never
    // skipped.
    if (stream_.read(&first, 1) == 0) {
        if (error) {
            *error = !stream_.error().empty() ? QString::fromStdString(stream_.error())
                                              : QStringLiteral("%1 holds no audio.").arg(path);
        }
        return false;
    }
    duration_ = stream_.claimedSeconds();
    loaded_ = true;
    return true;
}

bool FileAudioSource::start(FFTListener& listener)
{
    if (isRunning())
        return true;
    if (thread_.joinable())
        thread_.join();  // a source that played to its end without a loop
    if (!loaded_)
        return false;
    if (!stream_.rewind())  // every start plays from the top
        return false;
    meter_.reset();
    warned_ = false;
    // The flags are set before the thread starts, so isRunning() is already true when start()
    // returns.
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

int FileAudioSource::fill(float* out, int count)
{
    int filled = static_cast<int>(stream_.read(out, static_cast<size_t>(count)));
    if (filled < count && stream_.atEnd()) {
        // A damaged file plays as far as it decodes, looping over that part; said once.
        if (!stream_.error().empty() && !warned_) {
            qCWarning(lcAudio).noquote() << QString::fromStdString(stream_.error());
            warned_ = true;
        }
        if (!loop_)
            return filled;
        if (!stream_.rewind()) {
            qCWarning(lcAudio).noquote() << QString::fromStdString(stream_.error());
            return filled;
        }
        // Only one rewind per call: the rest of the block is read from the top of the file.
        filled += static_cast<int>(stream_.read(out + filled, static_cast<size_t>(count - filled)));
    }
    return filled;
}

void FileAudioSource::run(FFTListener* listener)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kFrames = FFTListener::kBlock;
    // One block's duration, for example 1024 / 44100 ≈ 23.2 ms.
    const auto blockTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(kFrames / FFTListener::kSampleRate));
    float decoded[kFrames];
    int16_t block[kFrames];
    // Each deadline advances from a fixed start, so sleep overshoot does not add up into drift.
    auto due = Clock::now();
    while (!stopRequested_.load(std::memory_order_relaxed)) {
        const int frames = fill(decoded, kFrames);
        for (int i = 0; i < frames; ++i)
            block[i] = toPcm16(decoded[i]);
        if (frames > 0) {
            meter_.process(block, frames);
            listener->captureCallback(block, frames);
        }
        // A short block means the data ran out: the file ended without looping, the rewind failed,
        // or too little was left after one rewind. The thread then ends.
        if (frames < kFrames)
            break;
        due += blockTime;
        std::this_thread::sleep_until(due);
    }
    running_.store(false);
}
