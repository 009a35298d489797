// SPDX-License-Identifier: GPL-3.0-or-later
// Reads an audio file (WAV, FLAC, OGG, MP3: whatever libsndfile reads) as mono samples at a
// target rate: channels are mixed down, other rates are resampled with libsamplerate.
#pragma once

#include <string>
#include <vector>

struct MonoAudio {
    std::vector<float> samples;  // -1..1 full scale
    int sampleRate = 44100;
};

// Returns false and sets *error (a sentence naming the file and the reason) when the file
// cannot be opened or decoded.
bool readMonoAudio(const std::string& path, MonoAudio& out, std::string* error, int targetRate = 44100);
