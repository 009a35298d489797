// SPDX-License-Identifier: GPL-3.0-or-later
// The device layer over PortAudio.
#include "AudioDriver.h"
#include "SoundServerStream.h"

#include <portaudio.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// While probing devices the host APIs (ALSA, JACK) print many lines about plugins and servers
// they did not find. They say nothing useful to a user, so stderr is muted during those calls
// unless TAVRIN_AUDIO_DEBUG is set.
class MutedStderr {
public:
    MutedStderr()
    {
#if defined(__unix__) || defined(__APPLE__)
        if (std::getenv("TAVRIN_AUDIO_DEBUG"))
            return;
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
#endif
    }
    ~MutedStderr()
    {
#if defined(__unix__) || defined(__APPLE__)
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
#endif
    }
    MutedStderr(const MutedStderr&) = delete;
    MutedStderr& operator=(const MutedStderr&) = delete;

private:
    int saved_ = -1;
};

// ALSA's "default" and "pulse" devices lead to the sound server when one runs.
bool leadsToSoundServer(int device)
{
    const PaDeviceInfo* info = device >= 0 ? Pa_GetDeviceInfo(device) : nullptr;
    const PaHostApiInfo* api = info ? Pa_GetHostApiInfo(info->hostApi) : nullptr;
    if (!api || api->type != paALSA)
        return false;
    return std::strcmp(info->name, "default") == 0 || std::strcmp(info->name, "pulse") == 0;
}

class PortAudioDriver;

class PortAudioStream final : public AudioStream {
public:
    PortAudioStream(PortAudioDriver& driver, AudioBlockCallback callback, void* context)
        : driver_(driver), callback_(callback), context_(context)
    {
    }
    ~PortAudioStream() override;
    void adopt(PaStream* stream) { stream_ = stream; }

    bool start(QString* error) override
    {
        const PaError err = Pa_StartStream(stream_);
        if (err != paNoError) {
            if (error)
                *error = QString::fromUtf8(Pa_GetErrorText(err));
            return false;
        }
        return true;
    }
    void stop() override
    {
        if (Pa_IsStreamStopped(stream_) == 0)
            Pa_AbortStream(stream_);
    }
    bool isActive() const override { return Pa_IsStreamActive(stream_) == 1; }
    void disconnect() override { connected_.store(false, std::memory_order_relaxed); }

    static int onBlock(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                       PaStreamCallbackFlags, void* userData)
    {
        auto* self = static_cast<PortAudioStream*>(userData);
        if (!self->connected_.load(std::memory_order_relaxed)) {
            if (output)
                std::memset(output, 0, frames * sizeof(float));
            return paContinue;
        }
        self->callback_(self->context_, static_cast<const int16_t*>(input), static_cast<float*>(output),
                        static_cast<int>(frames));
        return paContinue;
    }

private:
    PortAudioDriver& driver_;
    PaStream* stream_ = nullptr;
    AudioBlockCallback callback_;
    void* context_;
    std::atomic<bool> connected_{true};
};

class PortAudioDriver final : public AudioDriver {
public:
    PortAudioDriver()
    {
#if defined(__linux__)
        // Sound cards are then opened through ALSA's plug layer, which converts the rate and
        // the channel count, so a card that only runs at 48 kHz or in stereo still gives the
        // 44100 Hz mono the analysis assumes. A value the user set is kept.
        ::setenv("PA_ALSA_PLUGHW", "1", 0);
#endif
        initialise();
    }

    QList<AudioDeviceInfo> devices() const override
    {
        QList<AudioDeviceInfo> list;
        if (!initialised_)
            return list;
        const int count = Pa_GetDeviceCount();
        const PaDeviceIndex defaultIn = Pa_GetDefaultInputDevice();
        const PaDeviceIndex defaultOut = Pa_GetDefaultOutputDevice();
        for (int i = 0; i < count; ++i) {
            const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
            if (!info)
                continue;
            AudioDeviceInfo d;
            d.index = i;
            d.name = QString::fromUtf8(info->name);
            const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi);
            d.hostApi = api ? QString::fromUtf8(api->name) : QString();
            d.maxInputChannels = info->maxInputChannels;
            d.maxOutputChannels = info->maxOutputChannels;
            d.defaultSampleRate = info->defaultSampleRate;
            d.isDefaultInput = i == defaultIn;
            d.isDefaultOutput = i == defaultOut;
            list.append(d);
        }
        return list;
    }

    void rescan() override
    {
        // A list read moments ago is still current; reading it costs the host APIs a while.
        if (openStreams_ > 0 || Clock::now() - readAt_ < std::chrono::milliseconds(500))
            return;
        if (initialised_)
            Pa_Terminate();
        initialise();
    }

    std::unique_ptr<AudioStream> open(int inputDevice, int outputDevice, AudioBlockCallback callback, void* context,
                                      QString* error) override
    {
        auto fail = [error](const QString& why) {
            if (error)
                *error = why;
            return std::unique_ptr<AudioStream>();
        };
        if (!initialised_)
            return fail(QStringLiteral("The audio system could not be initialised."));
        if (inputDevice < 0 && outputDevice < 0)
            return fail(QStringLiteral("No device was given."));

        // Devices that only lead to the sound server are opened on the server itself; ALSA's
        // plugin in between would cost a busy poll loop (SoundServerStream.h). Where the server
        // cannot be reached the ALSA path below is still tried. TAVRIN_AUDIO_VIA_ALSA keeps
        // every stream on ALSA (to compare the two, or should a server misbehave).
        if (soundServerStreamsAvailable() && !std::getenv("TAVRIN_AUDIO_VIA_ALSA")
            && (inputDevice < 0 || leadsToSoundServer(inputDevice))
            && (outputDevice < 0 || leadsToSoundServer(outputDevice))) {
            if (auto direct = openSoundServerStream(inputDevice >= 0, outputDevice >= 0, callback, context, nullptr))
                return direct;
        }

        PaStreamParameters in{};
        PaStreamParameters out{};
        if (inputDevice >= 0) {
            const PaDeviceInfo* info = Pa_GetDeviceInfo(inputDevice);
            if (!info || info->maxInputChannels < 1)
                return fail(QStringLiteral("The device has no input."));
            in.device = inputDevice;
            in.channelCount = 1;
            in.sampleFormat = paInt16;
            in.suggestedLatency = info->defaultHighInputLatency;
        }
        if (outputDevice >= 0) {
            const PaDeviceInfo* info = Pa_GetDeviceInfo(outputDevice);
            if (!info || info->maxOutputChannels < 1)
                return fail(QStringLiteral("The device has no output."));
            out.device = outputDevice;
            out.channelCount = 1;
            out.sampleFormat = paFloat32;
            out.suggestedLatency = info->defaultHighOutputLatency;
        }

        // The stream object is PortAudio's callback context, so it is made first and given the
        // PortAudio stream once that is open.
        auto stream = std::make_unique<PortAudioStream>(*this, callback, context);
        PaStream* handle = nullptr;
        PaError err;
        {
            MutedStderr muted;
            err = Pa_OpenStream(&handle, inputDevice >= 0 ? &in : nullptr, outputDevice >= 0 ? &out : nullptr,
                                kSampleRate, kBlockFrames, paNoFlag, &PortAudioStream::onBlock, stream.get());
        }
        if (err != paNoError || !handle)
            return fail(QString::fromUtf8(Pa_GetErrorText(err)));
        stream->adopt(handle);
        ++openStreams_;
        return stream;
    }

    // Called from whichever thread closes the stream (closeAudioStream).
    void streamClosed() { openStreams_.fetch_sub(1); }

private:
    using Clock = std::chrono::steady_clock;
    void initialise()
    {
        MutedStderr muted;
        initialised_ = Pa_Initialize() == paNoError;
        readAt_ = Clock::now();
    }

    bool initialised_ = false;
    std::atomic<int> openStreams_{0};
    Clock::time_point readAt_;
};

PortAudioStream::~PortAudioStream()
{
    if (!stream_)
        return;
    stop();
    Pa_CloseStream(stream_);
    driver_.streamClosed();
}

} // namespace

AudioDriver* AudioDriver::portAudio()
{
    static PortAudioDriver* driver = new PortAudioDriver;
    return driver;
}
