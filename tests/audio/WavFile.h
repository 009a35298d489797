// SPDX-License-Identifier: GPL-3.0-or-later
// Writes small mono 16-bit WAV files for the tests.
#pragma once

#include <QString>

#include <sndfile.h>

#include <vector>

inline bool writeWav(const QString& path, const std::vector<float>& samples, int rate = 44100)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // With one channel, the count of items written equals the count of frames; libsndfile converts
    // the floats to 16-bit. The file is closed whether or not every sample was written.
    const auto written = sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return written == static_cast<sf_count_t>(samples.size());
}
