// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioFileReader.h"

#include <samplerate.h>
#include <sndfile.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace {

void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// libsndfile's own text as the end of one of our sentences: without its "System error : "
// prefix and its full stop ("No such file or directory", "Format not recognised").
std::string reason(SNDFILE* file)
{
    std::string text = sf_strerror(file);
    const std::string prefix = "System error : ";
    if (text.compare(0, prefix.size(), prefix) == 0)
        text.erase(0, prefix.size());
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text;
}

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

} // namespace

bool readMonoAudio(const std::string& path, MonoAudio& out, std::string* error, int targetRate)
{
    if (targetRate <= 0) {
        setError(error, "cannot read " + path + ": the target sample rate must be positive");
        return false;
    }
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    std::error_code notChecked;
    if (std::filesystem::is_directory(path, notChecked)) {
        setError(error, "cannot read " + path + ": it is a folder, not an audio file");
        return false;
    }
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        setError(error, "cannot read " + path + ": " + reason(nullptr));
        return false;
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        setError(error, "cannot read " + path + ": the file names no channels or no sample rate");
        return false;
    }

    // Read in chunks and mix down as we go: frame counts reported for compressed formats
    // (MP3 in particular) are estimates, so read until the decoder says it is done.
    const int channels = info.channels;
    std::vector<float> mono;
    if (info.frames > 0 && info.frames < (sf_count_t(1) << 31))
        mono.reserve(static_cast<size_t>(info.frames));
    constexpr sf_count_t kChunkFrames = 4096;
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames) * static_cast<size_t>(channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), chunk.data(), kChunkFrames);
        if (got <= 0)
            break;
        for (sf_count_t i = 0; i < got; ++i) {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                sum += chunk[static_cast<size_t>(i * channels + c)];
            mono.push_back(sum / static_cast<float>(channels));
        }
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        setError(error, "cannot read " + path + ": " + reason(file.get()));
        return false;
    }

    if (info.samplerate != targetRate && !mono.empty()) {
        const double ratio = static_cast<double>(targetRate) / info.samplerate;
        std::vector<float> resampled(static_cast<size_t>(static_cast<double>(mono.size()) * ratio) + 64);
        SRC_DATA data;
        std::memset(&data, 0, sizeof data);
        data.data_in = mono.data();
        data.input_frames = static_cast<long>(mono.size());
        data.data_out = resampled.data();
        data.output_frames = static_cast<long>(resampled.size());
        data.src_ratio = ratio;
        data.end_of_input = 1;
        const int rc = src_simple(&data, SRC_SINC_MEDIUM_QUALITY, 1);
        if (rc != 0) {
            setError(error, "cannot read " + path + ": resampling failed: " + src_strerror(rc));
            return false;
        }
        resampled.resize(static_cast<size_t>(data.output_frames_gen));
        mono.swap(resampled);
    }

    out.samples = std::move(mono);
    out.sampleRate = targetRate;
    return true;
}
