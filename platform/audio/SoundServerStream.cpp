// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundServerStream.h"

#if defined(TAVRIN_HAVE_PULSE)

#include <pulse/error.h>
#include <pulse/simple.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

namespace {

constexpr int kFrames = AudioDriver::kBlockFrames;

class SoundServerStream final : public AudioStream {
public:
    SoundServerStream(AudioBlockCallback callback, void* context) : callback_(callback), context_(context) {}
    ~SoundServerStream() override
    {
        stop();
        if (record_)
            pa_simple_free(record_);
        if (playback_)
            pa_simple_free(playback_);
    }

    bool connect(bool input, bool output, QString* error)
    {
        int err = 0;
        const pa_sample_spec in{PA_SAMPLE_S16LE, static_cast<uint32_t>(AudioDriver::kSampleRate), 1};
        const pa_sample_spec out{PA_SAMPLE_FLOAT32LE, static_cast<uint32_t>(AudioDriver::kSampleRate), 1};
        const uint32_t any = static_cast<uint32_t>(-1);
        if (input) {
            // The server hands over one block at a time: the block is the latency. It keeps at
            // most 16 blocks (0.37 s) for a reader that fell behind, dropping the oldest, so a
            // stall never leaves the tuner showing the past.
            const uint32_t block = static_cast<uint32_t>(kFrames * sizeof(int16_t));
            const pa_buffer_attr attr{16 * block, any, any, any, block};
            record_ = pa_simple_new(nullptr, "Tavrin Tuner", PA_STREAM_RECORD, nullptr, "Tuner input", &in, nullptr,
                                    &attr, &err);
            if (!record_)
                return fail(err, error);
        }
        if (output) {
            // Three blocks queued: a reference tone starts within 70 ms and survives a late block.
            const uint32_t block = static_cast<uint32_t>(kFrames * sizeof(float));
            const pa_buffer_attr attr{any, 3 * block, any, block, any};
            playback_ = pa_simple_new(nullptr, "Tavrin Tuner", PA_STREAM_PLAYBACK, nullptr, "Tuner output", &out,
                                      nullptr, &attr, &err);
            if (!playback_)
                return fail(err, error);
        }
        return true;
    }

    void disconnect() override { connected_.store(false, std::memory_order_relaxed); }

    bool start(QString*) override
    {
        if (thread_.joinable())
            return true;
        stopping_.store(false, std::memory_order_relaxed);
        active_.store(true, std::memory_order_relaxed);
        thread_ = std::thread([this] { run(); });
        return true;
    }

    void stop() override
    {
        if (!thread_.joinable())
            return;
        stopping_.store(true, std::memory_order_relaxed);
        thread_.join();
        int err = 0;
        if (playback_)
            pa_simple_flush(playback_, &err);  // pending output is dropped
    }

    bool isActive() const override { return active_.load(std::memory_order_relaxed); }

private:
    static bool fail(int err, QString* error)
    {
        if (error)
            *error = QStringLiteral("The sound server refused the stream: %1.").arg(QString::fromUtf8(pa_strerror(err)));
        return false;
    }

    // The stream's own thread: paced by the blocking read (or, output only, by the blocking
    // write once the server's queue is full). A failed read or write (the server went away)
    // ends it, and isActive() then says so.
    void run()
    {
        int err = 0;
        while (!stopping_.load(std::memory_order_relaxed)) {
            if (record_ && pa_simple_read(record_, in_.data(), sizeof in_, &err) < 0)
                break;
            if (connected_.load(std::memory_order_relaxed))
                callback_(context_, record_ ? in_.data() : nullptr, playback_ ? out_.data() : nullptr, kFrames);
            else
                out_.fill(0.0f);
            if (playback_ && pa_simple_write(playback_, out_.data(), sizeof out_, &err) < 0)
                break;
        }
        active_.store(false, std::memory_order_relaxed);
    }

    AudioBlockCallback callback_;
    void* context_;
    pa_simple* record_ = nullptr;
    pa_simple* playback_ = nullptr;
    std::array<int16_t, kFrames> in_{};
    std::array<float, kFrames> out_{};
    std::thread thread_;
    std::atomic<bool> connected_{true};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> active_{false};
};

} // namespace

bool soundServerStreamsAvailable() { return true; }

std::unique_ptr<AudioStream> openSoundServerStream(bool input, bool output, AudioBlockCallback callback,
                                                   void* context, QString* error)
{
    auto stream = std::make_unique<SoundServerStream>(callback, context);
    if (!stream->connect(input, output, error))
        return nullptr;
    return stream;
}

#else

bool soundServerStreamsAvailable() { return false; }

std::unique_ptr<AudioStream> openSoundServerStream(bool, bool, AudioBlockCallback, void*, QString* error)
{
    if (error)
        *error = QStringLiteral("This build has no sound server client.");
    return nullptr;
}

#endif
