// SPDX-License-Identifier: GPL-3.0-or-later
// Reads an audio file (WAV, FLAC, OGG, MP3: whatever libsndfile reads) as mono samples at a
// target rate: channels are mixed down, other rates are resampled with libsamplerate.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct MonoAudio {
    std::vector<float> samples;  // -1..1 full scale
    int sampleRate = 44100;
};

// Returns false and sets *error (a sentence naming the file and the reason) when the file
// cannot be opened or decoded.
bool readMonoAudio(const std::string& path, MonoAudio& out, std::string* error, int targetRate = 44100);

// A decoded sample as the 16-bit sample a capture device would deliver: rounded to nearest,
// clipped to full scale (a NaN becomes -32768).
inline int16_t toPcm16(float sample)
{
    const float scaled = std::nearbyint(sample * 32768.0f);
    if (!(scaled > -32768.0f))
        return -32768;
    if (scaled > 32767.0f)
        return 32767;
    return static_cast<int16_t>(scaled);
}
