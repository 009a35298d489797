// SPDX-License-Identifier: GPL-3.0-or-later
// The seam between the listener and whatever delivers audio: a live device (platform/audio),
// a file player, or a test. The listener stays free of any audio API.
#pragma once

class FFTListener;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Opens and starts the stream. From then on the backend calls listener.captureCallback()
    // with 16-bit mono blocks at 44100 Hz and listener.renderCallback() for output, both on
    // its real-time thread. Returns false when no stream could be started.
    virtual bool start(FFTListener& listener) = 0;
    // Stops the stream (and with it the analysis).
    virtual void stop() = 0;
    // True only while the stream runs.
    virtual bool isRunning() const = 0;
    // Linear 0..1 input levels of the latest captured audio; 0 when not running.
    virtual float averagePower() const = 0;
    virtual float peakPower() const = 0;
};
