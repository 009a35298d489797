// SPDX-License-Identifier: GPL-3.0-or-later
// Reading audio files as mono 44100 Hz: formats, mixdown, resampling and the errors.
#include "AudioFileReader.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Files go in a per-process folder under the system temp directory, so concurrent runs of this
// test do not write over each other's files.
fs::path tempPath(const std::string& name)
{
    const fs::path dir = fs::temp_directory_path() / ("tavrin_engine_tests_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

// Writes `seconds` of a sine at f on the left channel and `rightGain` times it on the right.
void writeTone(const fs::path& path, int format, int rate, int channels, double f, double seconds, double rightGain = 1.0)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // An ASSERT in a void helper only returns from the helper; the caller then fails when it reads
    // the file.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const auto frames = static_cast<long>(seconds * rate);
    // Frames are interleaved. Channel 0 gets a sine of amplitude 0.5, channel 1 gets rightGain
    // times it, and any further channels stay zero.
    std::vector<float> data(static_cast<size_t>(frames * channels));
    for (long i = 0; i < frames; ++i) {
        const float v = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i) / rate));
        data[static_cast<size_t>(i * channels)] = v;
        if (channels > 1)
            data[static_cast<size_t>(i * channels + 1)] = static_cast<float>(v * rightGain);
    }
    sf_writef_float(file, data.data(), frames);
    sf_close(file);
}

// Counts rising zero crossings between first and last; n crossings span n-1 periods, so the
// frequency is (count-1)*rate/(last-first). For one second of 440 Hz, crossings run from about
// sample 4410 to 39690. Fewer than two crossings gives 0.
double zeroCrossingFrequency(const std::vector<float>& s, int rate)
{
    // Rising crossings over the middle of the signal, away from the resampler's edges.
    const size_t from = s.size() / 10, to = s.size() - s.size() / 10;
    size_t first = 0, last = 0, count = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            if (count == 0)
                first = i;
            last = i;
            ++count;
        }
    }
    return count > 1 ? static_cast<double>(count - 1) * rate / static_cast<double>(last - first) : 0.0;
}

float peak(const std::vector<float>& s)
{
    float p = 0.0f;
    for (float v : s)
        p = std::max(p, std::fabs(v));
    return p;
}

TEST(AudioFileReader, FormatsRatesAndChannels)
{
    // The expected peaks assume mixdown averages the channels: 0.5 on both gives 0.5, left only
    // gives 0.25, and opposite phase cancels to 0.
    const struct {
        const char* name;
        int format;
        int rate;
        int channels;
        double rightGain;
        float expectedPeak;
        double lengthTolerance;  // samples; MP3 adds encoder delay and padding
    } cases[] = {
        {"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0.0, 0.5f, 0.0},
        {"stereo48k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 1.0, 0.5f, 2.0},
        {"left-only.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, 0.0, 0.25f, 0.0},
        {"opposite.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, -1.0, 0.0f, 0.0},
        {"22k.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 1, 0.0, 0.5f, 2.0},
        {"96k.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 96000, 2, 1.0, 0.5f, 300.0},
        {"44k.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1, 0.0, 0.5f, 3000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = tempPath(c.name);
        writeTone(path, c.format, c.rate, c.channels, 440.0, 1.0, c.rightGain);
        MonoAudio audio;
        std::string error;
        ASSERT_TRUE(readMonoAudio(path.string(), audio, &error)) << error;
        EXPECT_EQ(audio.sampleRate, 44100);
        // Every file holds one second, so after resampling the reader must give about 44100
        // samples. The lossy formats get wider tolerance.
        EXPECT_NEAR(static_cast<double>(audio.samples.size()), 44100.0, c.lengthTolerance);
        EXPECT_NEAR(peak(audio.samples), c.expectedPeak, 0.02f);
        // A cancelled signal has no crossings, so the pitch is checked only when something is
        // audible.
        if (c.expectedPeak > 0.0f) {
            EXPECT_NEAR(zeroCrossingFrequency(audio.samples, 44100), 440.0, 1.0);
        }
    }
}

TEST(AudioFileReader, SameRateIsNotResampled)
{
    const fs::path path = tempPath("exact.wav");
    // A float WAV already at 44100 Hz must pass through unchanged. Every 37th of its 4410 samples
    // is compared with the sine at float precision.
    writeTone(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 1, 1000.0, 0.1);
    MonoAudio audio;
    ASSERT_TRUE(readMonoAudio(path.string(), audio, nullptr));
    ASSERT_EQ(audio.samples.size(), 4410u);
    for (size_t i = 0; i < audio.samples.size(); i += 37)
        EXPECT_FLOAT_EQ(audio.samples[i], static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * i / 44100.0)));
}

TEST(AudioFileReader, ErrorsNameTheFile)
{
    const fs::path text = tempPath("not-audio.wav");
    std::ofstream(text) << "this is not a sound file\n";
    const fs::path empty = tempPath("empty.wav");
    std::ofstream(empty).close();
    // A missing file, a text file, an empty file and a directory must each fail with the path in
    // the message.
    for (const fs::path& path : {tempPath("missing.wav"), text, empty, fs::temp_directory_path()}) {
        MonoAudio audio;
        // Samples preloaded here show that the output is left unchanged on failure.
        audio.samples = {1.0f, 2.0f};
        std::string error;
        EXPECT_FALSE(readMonoAudio(path.string(), audio, &error)) << path;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_EQ(audio.samples.size(), 2u) << "output untouched on failure";
    }
    MonoAudio audio;
    EXPECT_FALSE(readMonoAudio(tempPath("missing.wav").string(), audio, nullptr));  // no error pointer: no crash
}

TEST(AudioFileReader, ErrorsEndInAPlainReason)
{
    // The reason closes a sentence of ours: no decoder prefix, no full stop of its own.
    const struct {
        fs::path path;
        const char* reason;
    } rows[] = {
        {tempPath("missing.wav"), ": No such file or directory"},
        {fs::temp_directory_path(), ": it is a folder, not an audio file"},
    };
    for (const auto& row : rows) {
        MonoAudio audio;
        std::string error;
        EXPECT_FALSE(readMonoAudio(row.path.string(), audio, &error));
        // The whole message must read "cannot read PATH" followed by the reason, exactly.
        EXPECT_EQ(error, "cannot read " + row.path.string() + row.reason);
    }
}

} // namespace
