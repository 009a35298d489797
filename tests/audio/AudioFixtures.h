// SPDX-License-Identifier: GPL-3.0-or-later
// Audio files built for the reader's tests: WAV headers written byte by byte (so they can
// claim any rate or channel count), and a FLAC cut short so its header claims more frames
// than it holds. Plain C++, shared by the unit tests and the command-line fixtures.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fixtures {

inline void putLe(std::string& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A 16-bit PCM WAV whose header says rate and channels, holding frames frames of a quiet
// 441 Hz-per-44100 pattern (any values would do; the reader must refuse or read them).
inline bool writeRawWav(const std::string& path, uint32_t rate, uint16_t channels, uint32_t frames)
{
    std::string data;
    data.reserve(size_t(frames) * channels * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(8000.0 * std::sin(2.0 * 3.14159265358979 * 441.0 * i / 44100.0));
        for (uint16_t c = 0; c < channels; ++c)
            putLe(data, static_cast<uint16_t>(v), 2);
    }
    std::string out = "RIFF";
    putLe(out, static_cast<uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, 1, 2);  // PCM
    putLe(out, channels, 2);
    putLe(out, rate, 4);
    putLe(out, rate * channels * 2u, 4);
    putLe(out, channels * 2u, 2);
    putLe(out, 16, 2);
    out += "data";
    putLe(out, static_cast<uint32_t>(data.size()), 4);
    out += data;
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return bool(file);
}

// A mono tone of the given length written with libsndfile (format SF_FORMAT_...).
inline bool writeTone(const std::string& path, int format, int rate, double seconds, double freq = 110.0)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const auto frames = static_cast<sf_count_t>(std::llround(seconds * rate));
    std::vector<float> block(4096);
    for (sf_count_t at = 0; at < frames;) {
        const sf_count_t n = std::min<sf_count_t>(frames - at, static_cast<sf_count_t>(block.size()));
        for (sf_count_t i = 0; i < n; ++i)
            block[size_t(i)] = static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * freq * double(at + i) / rate));
        sf_writef_float(file, block.data(), n);
        at += n;
    }
    sf_close(file);
    return true;
}

// A FLAC of `seconds` whose file is then cut to a third: the header still claims them all.
inline bool writeTruncatedFlac(const std::string& path, double seconds)
{
    if (!writeTone(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, seconds))
        return false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return false;
    std::filesystem::resize_file(path, size / 3, ec);
    return !ec;
}

} // namespace fixtures
