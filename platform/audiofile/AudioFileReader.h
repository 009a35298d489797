// SPDX-License-Identifier: GPL-3.0-or-later
// Reads an audio file (WAV, FLAC, OGG, MP3: whatever libsndfile reads) as mono samples at a
// target rate: channels are mixed down, other rates are resampled with libsamplerate.
// AudioFileStream does it block by block in constant memory; readMonoAudio decodes a whole
// (short) file at once.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MonoAudio {
    std::vector<float> samples;  // -1..1 full scale
    int sampleRate = 44100;
};

// A file opened for streaming. The header is checked before anything is sized from it:
//  - sample rates from kMinRate to kMaxRate Hz are read (every rate of real recordings; a rate
//    outside is damage or a file the resampler cannot convert faithfully, and is refused);
//  - 1 to kMaxChannels channels;
//  - the frame count the header claims is never used to size anything: the file is read until
//    the decoder ends. A file that ends before the frames its header claims (where that count
//    is exact: not for OGG or MP3) is reported through error() once its audio is read.
// Memory stays the same whatever the file's length: one block of decoded frames and the
// resampler's state. A resampled file gives round(frames × target / rate) samples, the same
// count the audio would have had at the target rate: the resampler's tail is flushed and the
// last fraction of a sample padded with silence.
class AudioFileStream {
public:
    static constexpr int kMinRate = 8000;
    static constexpr int kMaxRate = 384000;
    static constexpr int kMaxChannels = 1024;  // libsndfile's own limit

    AudioFileStream();
    ~AudioFileStream();
    AudioFileStream(const AudioFileStream&) = delete;
    AudioFileStream& operator=(const AudioFileStream&) = delete;

    // Opens path for reading at targetRate (kMinRate..kMaxRate). False, with *error set to a
    // sentence naming the file and the reason, when it cannot be opened or its header is
    // refused. Opening again closes the previous file.
    bool open(const std::string& path, std::string* error, int targetRate = 44100);
    bool isOpen() const;

    // Reads up to maxFrames samples into out. Returns how many were read: fewer than maxFrames
    // only at the end of the file or on a decoding error (error() then says which).
    size_t read(float* out, size_t maxFrames);
    // True once read() has delivered the last sample (or stopped at an error).
    bool atEnd() const;
    // Empty, or the sentence of a decoding error met while reading.
    const std::string& error() const;

    // Back to the first sample, for playing a file in a loop. False (with error()) when the
    // file cannot be read again.
    bool rewind();

    int sourceRate() const;
    int channels() const;
    // The length the header claims, in seconds at the source rate; 0 when it claims none.
    // Only for display: reading never relies on it.
    double claimedSeconds() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

// Decodes a whole file at once (for short sounds). Returns false and sets *error (a sentence
// naming the file and the reason) when the file cannot be opened or decoded; out is then left
// untouched.
bool readMonoAudio(const std::string& path, MonoAudio& out, std::string* error, int targetRate = 44100);

// Plays samples `ratio` times higher (0.5..2): resampled with libsamplerate to
// round(size / ratio) samples, so at the same rate every frequency moves by the ratio and the
// sound lasts 1/ratio as long. A ratio of exactly 1 leaves the samples as they are. False, with
// *error set and samples untouched, for a ratio outside 0.5..2 or a resampler failure.
bool shiftPitch(std::vector<float>& samples, double ratio, std::string* error);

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
