// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioFileReader.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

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

// Interleaved samples decoded per call to libsndfile: the block size for every channel count.
constexpr size_t kDecodeSamples = 16384;

} // namespace

// Holds the open decoder, the optional resampler and the position counters. AudioFileStream owns
// it through d, and open() replaces it with a fresh one each time.
struct AudioFileStream::State {
    std::string path;
    int targetRate = 44100;
    SNDFILE* file = nullptr;
    SRC_STATE* resampler = nullptr;
    int rate = 0;
    int channels = 0;
    int64_t claimedFrames = 0;
    bool exactLength = false;        // the header's frame count is exact, not an estimate
    // The target rate over the source rate; a 48000 Hz file read at 44100 Hz gives 0.91875.
    double ratio = 1.0;
    std::vector<float> interleaved;  // one decoded block
    std::vector<float> mono;         // the block mixed down
    // When monoUsed equals mono.size(), read() asks decode() for the next block.
    size_t monoUsed = 0;             // of mono, already passed on
    bool inputEnded = false;         // the decoder has delivered its last frame
    bool ended = false;              // read() has delivered the last sample
    int64_t framesIn = 0;            // decoded so far
    int64_t framesOut = 0;           // delivered so far
    std::string error;

    ~State() { close(); }

    void close()
    {
        if (resampler)
            src_delete(resampler);
        resampler = nullptr;
        if (file)
            sf_close(file);
        file = nullptr;
    }

    // Decodes and mixes down the next block; false at the end of the file or on an error.
    bool decode()
    {
        // The number of frames that fit one block, for example 16384 samples / 2 channels = 8192
        // stereo frames.
        const auto want = static_cast<sf_count_t>(interleaved.size() / static_cast<size_t>(channels));
        const sf_count_t got = sf_readf_float(file, interleaved.data(), want);
        // A result of zero or less ends the input. A clean end is only an error when the header's
        // length is exact and more frames were promised than were decoded.
        if (got <= 0) {
            if (sf_error(file) != SF_ERR_NO_ERROR)
                error = "cannot read " + path + ": " + reason(file);
            else if (exactLength && framesIn < claimedFrames)
                error = "cannot read " + path + ": the file ends after " + seconds(framesIn) + " s of the "
                    + seconds(claimedFrames) + " s its header claims (it is cut short or damaged)";
            inputEnded = true;
            return false;
        }
        mono.resize(static_cast<size_t>(got));
        for (sf_count_t i = 0; i < got; ++i) {
            float sum = 0.0f;
            // The mixdown averages the channels: left 0.4 and right 0.2 give 0.3.
            for (int c = 0; c < channels; ++c)
                sum += interleaved[static_cast<size_t>(i * channels + c)];
            mono[static_cast<size_t>(i)] = sum / static_cast<float>(channels);
        }
        monoUsed = 0;
        framesIn += got;
        return true;
    }

    std::string seconds(int64_t frames) const
    {
        char text[32];
        // One decimal: 66150 frames at 44100 Hz print as "1.5".
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(frames) / rate);
        return text;
    }

    // The sample count the whole file has at the target rate, once its length is known.
    int64_t expectedOut() const { return std::llround(static_cast<double>(framesIn) * ratio); }
};

AudioFileStream::AudioFileStream() : d(std::make_unique<State>()) {}
AudioFileStream::~AudioFileStream() = default;

bool AudioFileStream::open(const std::string& path, std::string* error, int targetRate)
{
    // Resetting first means a failed open leaves isOpen() false and discards any earlier file.
    d = std::make_unique<State>();
    if (targetRate < kMinRate || targetRate > kMaxRate) {
        setError(error, "cannot read " + path + ": the target sample rate must be from " + std::to_string(kMinRate)
                            + " to " + std::to_string(kMaxRate) + " Hz");
        return false;
    }
    // The error_code overload keeps a missing path from throwing; sf_open then reports it.
    std::error_code notChecked;
    if (std::filesystem::is_directory(path, notChecked)) {
        setError(error, "cannot read " + path + ": it is a folder, not an audio file");
        return false;
    }
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // With a null handle, sf_strerror gives the error of the last failed sf_open.
        setError(error, "cannot read " + path + ": " + reason(nullptr));
        return false;
    }
    d->file = file;
    if (info.channels < 1 || info.channels > kMaxChannels) {
        setError(error, "cannot read " + path + ": the header names " + std::to_string(info.channels)
                            + " channels; 1 to " + std::to_string(kMaxChannels) + " are read");
        d->close();
        return false;
    }
    if (info.samplerate < kMinRate || info.samplerate > kMaxRate) {
        setError(error, "cannot read " + path + ": its sample rate of " + std::to_string(info.samplerate)
                            + " Hz is outside the supported " + std::to_string(kMinRate) + " to "
                            + std::to_string(kMaxRate) + " Hz");
        d->close();
        return false;
    }
    d->path = path;
    d->targetRate = targetRate;
    d->rate = info.samplerate;
    d->channels = info.channels;
    // A zero or negative frame count in the header is stored as 0, which makes claimedSeconds() 0.
    d->claimedFrames = info.frames > 0 ? info.frames : 0;
    // Compressed formats with frames in packets of varying size give an estimate.
    const int major = info.format & SF_FORMAT_TYPEMASK;
    d->exactLength = major != SF_FORMAT_OGG && major != SF_FORMAT_MPEG;
    d->ratio = static_cast<double>(targetRate) / info.samplerate;
    // A block holds at least one frame. Six channels give 2730 frames, or 16380 samples, per
    // block.
    const size_t frames = std::max<size_t>(1, kDecodeSamples / static_cast<size_t>(info.channels));
    d->interleaved.resize(frames * static_cast<size_t>(info.channels));
    d->mono.reserve(frames);
    // A resampler exists only when the rates differ; read() copies straight through when it is
    // null.
    if (d->rate != targetRate) {
        int rc = 0;
        d->resampler = src_new(SRC_SINC_MEDIUM_QUALITY, 1, &rc);
        if (!d->resampler) {
            setError(error, "cannot read " + path + ": the resampler could not start: " + src_strerror(rc));
            d->close();
            return false;
        }
    }
    return true;
}

bool AudioFileStream::isOpen() const { return d->file != nullptr; }
bool AudioFileStream::atEnd() const { return d->ended || !d->file; }
const std::string& AudioFileStream::error() const { return d->error; }
int AudioFileStream::sourceRate() const { return d->rate; }
int AudioFileStream::channels() const { return d->channels; }
double AudioFileStream::claimedSeconds() const
{
    return d->rate > 0 ? static_cast<double>(d->claimedFrames) / d->rate : 0.0;
}

// Loops until out is full or the stream ends. An exhausted block is refilled through decode(). A
// clean end of the decoder only sets inputEnded, and the loop continues so the remaining samples
// and the resampler's tail are still delivered. A decode error sets ended at once.
size_t AudioFileStream::read(float* out, size_t maxFrames)
{
    State& s = *d;
    size_t produced = 0;
    while (produced < maxFrames && !s.ended && s.file) {
        if (s.monoUsed == s.mono.size() && !s.inputEnded && !s.decode() && !s.error.empty()) {
            s.ended = true;
            break;
        }
        if (!s.resampler) {
            // Without a resampler, the stream ends when the last decoded block has been copied out
            // and the decoder has finished.
            if (s.monoUsed == s.mono.size()) {
                s.ended = s.inputEnded;
                continue;
            }
            const size_t n = std::min(maxFrames - produced, s.mono.size() - s.monoUsed);
            std::copy_n(s.mono.data() + s.monoUsed, n, out + produced);
            s.monoUsed += n;
            produced += n;
            continue;
        }
        size_t room = maxFrames - produced;
        if (s.inputEnded) {
            // The exact length is known now: deliver no more than it.
            const int64_t left = s.expectedOut() - s.framesOut;
            room = left > 0 ? std::min(room, static_cast<size_t>(left)) : 0;
            if (room == 0) {
                s.ended = true;
                break;
            }
        }
        SRC_DATA data;
        std::memset(&data, 0, sizeof data);
        // Passes the unread rest of the block. end_of_input tells the converter to flush its
        // buffered tail once the file has ended.
        data.data_in = s.mono.data() + s.monoUsed;
        data.input_frames = static_cast<long>(s.mono.size() - s.monoUsed);
        data.data_out = out + produced;
        data.output_frames = static_cast<long>(room);
        data.src_ratio = s.ratio;
        data.end_of_input = s.inputEnded ? 1 : 0;
        const int rc = src_process(s.resampler, &data);
        if (rc != 0) {
            s.error = "cannot read " + s.path + ": resampling failed: " + src_strerror(rc);
            s.ended = true;
            break;
        }
        s.monoUsed += static_cast<size_t>(data.input_frames_used);
        produced += static_cast<size_t>(data.output_frames_gen);
        s.framesOut += data.output_frames_gen;
        if (s.inputEnded && data.output_frames_gen == 0) {
            // The resampler is drained and a fraction of a sample short: pad with silence.
            const size_t pad = room;
            // room is still capped by the expected length, so the padding brings framesOut up to
            // expectedOut(), or up to the caller's limit, with the rest padded on the next call.
            std::fill_n(out + produced, pad, 0.0f);
            produced += pad;
            s.framesOut += static_cast<int64_t>(pad);
        }
    }
    return produced;
}

bool AudioFileStream::rewind()
{
    // path is set only by a successful open(), so a stream that never opened cannot rewind.
    if (d->path.empty())
        return false;
    const std::string path = d->path;
    const int target = d->targetRate;
    std::string why;
    // Reopening with the same path and target rate starts decoding and resampling from scratch.
    if (!open(path, &why, target)) {
        // A failed open() has already replaced d, so the error and the end are recorded on that
        // new state.
        d->error = why;
        d->ended = true;
        return false;
    }
    return true;
}

bool readMonoAudio(const std::string& path, MonoAudio& out, std::string* error, int targetRate)
{
    AudioFileStream stream;
    if (!stream.open(path, error, targetRate))
        return false;
    std::vector<float> samples;
    constexpr size_t kBlock = 16384;
    // Each pass grows the buffer by one block and then shrinks it to what read() delivered. A read
    // error ends the loop through atEnd() and is reported below, discarding any samples read so
    // far.
    while (!stream.atEnd()) {
        const size_t at = samples.size();
        samples.resize(at + kBlock);
        samples.resize(at + stream.read(samples.data() + at, kBlock));
    }
    if (!stream.error().empty()) {
        setError(error, stream.error());
        return false;
    }
    out.samples = std::move(samples);
    out.sampleRate = targetRate;
    return true;
}

// Resamples to samples.size() / ratio frames. Played back at the unchanged rate, this raises the
// pitch by ratio: 44100 samples at ratio 2 become 22050, and at ratio 0.5 they become 88200. A
// ratio of exactly 1, or an empty input, leaves the samples untouched.
bool shiftPitch(std::vector<float>& samples, double ratio, std::string* error)
{
    // The negated range test also refuses NaN.
    if (!(ratio >= 0.5 && ratio <= 2.0)) {
        setError(error, "cannot change the pitch by a ratio of " + std::to_string(ratio));
        return false;
    }
    if (ratio == 1.0 || samples.empty())
        return true;
    const auto frames = static_cast<size_t>(std::llround(static_cast<double>(samples.size()) / ratio));
    std::vector<float> out(frames + 64, 0.0f);  // room for the converter's rounding
    SRC_DATA data;
    std::memset(&data, 0, sizeof data);
    data.data_in = samples.data();
    data.input_frames = static_cast<long>(samples.size());
    data.data_out = out.data();
    data.output_frames = static_cast<long>(out.size());
    data.src_ratio = 1.0 / ratio;
    data.end_of_input = 1;
    const int rc = src_simple(&data, SRC_SINC_MEDIUM_QUALITY, 1);
    if (rc != 0) {
        setError(error, std::string("resampling failed: ") + src_strerror(rc));
        return false;
    }
    // The converter may give a sample more or less than the exact length: pad with silence
    // or cut, so the length is the one the ratio says.
    out.resize(frames);
    // Samples past those the converter generated stay zero, so a short result ends in silence.
    std::fill(out.begin() + std::min<long>(data.output_frames_gen, static_cast<long>(frames)), out.end(), 0.0f);
    samples = std::move(out);
    return true;
}
