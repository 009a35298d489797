// SPDX-License-Identifier: GPL-3.0-or-later
// The device layer under the live input and the sound player: lists the audio devices and
// opens 44100 Hz mono streams of 1024-frame blocks on them. PortAudio in the application (with
// the devices that only lead to the sound server opened on the server itself), a fake in the
// tests. Used from the UI thread only; the stream's callback runs on the device's
// real-time thread.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

struct AudioDeviceInfo {
    int index = -1;           // the driver's device number, valid until the next rescan()
    QString name;             // as the host API names it ("default", "USB Audio CODEC: - (hw:1,0)")
    QString hostApi;          // "ALSA", "JACK Audio Connection Kit", ...
    int maxInputChannels = 0;
    int maxOutputChannels = 0;
    double defaultSampleRate = 0.0;
    bool isDefaultInput = false;
    bool isDefaultOutput = false;
};

// Called on the real-time thread once per block: in holds frames 16-bit mono samples (null
// for an output-only stream), out has room for frames float mono samples (null for an
// input-only stream). Must not allocate, lock or log.
using AudioBlockCallback = void (*)(void* context, const int16_t* in, float* out, int frames);

// An open stream. Destroying it stops and closes it, which a failed device can block for
// good: closeAudioStream() does it without hanging its caller.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    // From now on the callback is not called any more, also if the stream goes on running.
    virtual void disconnect() = 0;
    virtual bool start(QString* error) = 0;
    // Stops at once (pending output is dropped).
    virtual void stop() = 0;
    // False once the stream has stopped, also when its device failed or went away.
    virtual bool isActive() const = 0;
};

class AudioDriver {
public:
    static constexpr double kSampleRate = 44100.0;
    static constexpr int kBlockFrames = 1024;

    virtual ~AudioDriver() = default;
    virtual QList<AudioDeviceInfo> devices() const = 0;
    // Reads the device list again (devices plugged in or removed since). A no-op while any
    // stream of this driver is open, since the list cannot be renewed under an open stream.
    virtual void rescan() = 0;
    // Opens a stream at 44100 Hz, mono, 1024-frame blocks: 16-bit input from inputDevice and
    // float output to outputDevice; either may be -1 for none, not both. Where the device
    // cannot do the rate or mono, the host API converts. Returns null and sets *error (one
    // sentence) when the stream cannot be opened.
    virtual std::unique_ptr<AudioStream> open(int inputDevice, int outputDevice, AudioBlockCallback callback,
                                              void* context, QString* error) = 0;

    // The process's PortAudio driver (initialised on first use, kept for the process).
    static AudioDriver* portAudio();
};

// Disconnects the stream and closes it on a thread of its own, waiting at most waitMs for
// that. A device whose driver hangs (a sound server gone mid-stream can leave its client
// library deadlocked) then costs one parked thread instead of a frozen program.
void closeAudioStream(std::unique_ptr<AudioStream> stream, int waitMs = 500);
