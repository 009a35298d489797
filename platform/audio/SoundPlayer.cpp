// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundPlayer.h"

#include "AudioFileReader.h"

#include <QFile>

SoundPlayer::SoundPlayer(AudioDriver* driver, QObject* parent)
    : QObject(parent), driver_(driver ? driver : AudioDriver::portAudio())
{
    pollTimer_.setInterval(kPollIntervalMs);
    connect(&pollTimer_, &QTimer::timeout, this, &SoundPlayer::poll);
}

SoundPlayer::~SoundPlayer() { closeStream(); }

SoundPlayer* SoundPlayer::shared()
{
    static SoundPlayer* player = new SoundPlayer;
    return player;
}

// An id is used up even when playback cannot start, so every call is answered by exactly one
// finished signal. The slot that mixer_.add() returns also indexes slots_, where the Playback
// keeps the samples alive after the cache drops them.
int SoundPlayer::play(const QString& path, float volume)
{
    const int id = nextId_++;
    QString error;
    std::shared_ptr<const std::vector<float>> sound = decoded(path, &error);
    if (!sound || !ensureStream(&error)) {
        lastError_ = error;
        finishLater(id, false);
        return id;
    }
    // Clamps the volume to 0..1: 1.5 becomes 1 and -0.2 becomes 0.
    const float gain = volume > 1.0f ? 1.0f : (volume > 0.0f ? volume : 0.0f);
    const int slot = mixer_.add(sound->data(), sound->size(), gain);
    if (slot < 0) {
        lastError_ = tr("Too many sounds are playing at once.");
        finishLater(id, false);
        return id;
    }
    slots_[slot] = Playback{id, std::move(sound)};
    lastError_.clear();
    idleMs_ = 0;
    // Restarting the poll timer and zeroing idleMs_ keeps the stream from closing for idleness
    // while this sound plays.
    pollTimer_.start();
    return id;
}

int SoundPlayer::playingCount() const { return mixer_.busyCount(); }

void SoundPlayer::setPitchRatio(double ratio)
{
    // The negated range test also refuses NaN. An unchanged ratio returns early, so the cache is
    // kept.
    if (!(ratio >= 0.5 && ratio <= 2.0) || ratio == pitchRatio_)
        return;
    pitchRatio_ = ratio;
    cache_.clear();  // a sound still playing keeps its own reference
    cacheOrder_.clear();
}

// Runs on the audio thread. blocks_ counts mixed blocks, and poll() compares it with
// blocksAtLastPoll_ to detect a stalled output.
void SoundPlayer::onBlock(void* context, const int16_t*, float* out, int frames)
{
    auto* self = static_cast<SoundPlayer*>(context);
    self->mixer_.mix(out, frames);
    self->blocks_.fetch_add(1, std::memory_order_relaxed);
}

// Keeps a least-recently-used cache. A hit moves the path to the end of cacheOrder_. A miss
// decodes at 44100 Hz, applies the current pitch ratio, and drops entries from the front while
// more than kCacheEntries remain, so the 33rd distinct file evicts the one played longest ago.
std::shared_ptr<const std::vector<float>> SoundPlayer::decoded(const QString& path, QString* error)
{
    auto cached = cache_.constFind(path);
    if (cached != cache_.constEnd()) {
        cacheOrder_.removeOne(path);
        cacheOrder_.append(path);
        return *cached;
    }
    MonoAudio audio;
    std::string why;
    if (!readMonoAudio(QFile::encodeName(path).toStdString(), audio, &why, 44100)) {
        *error = QString::fromStdString(why);
        return nullptr;
    }
    if (!shiftPitch(audio.samples, pitchRatio_, &why)) {
        *error = QString::fromStdString(why);
        return nullptr;
    }
    auto sound = std::make_shared<const std::vector<float>>(std::move(audio.samples));
    cache_.insert(path, sound);
    cacheOrder_.append(path);
    while (cacheOrder_.size() > kCacheEntries)
        cache_.remove(cacheOrder_.takeFirst());  // a sound still playing keeps its own reference
    return sound;
}

// An active stream is reused. Otherwise the old one is closed first, failing its voices, and the
// device list is read again before a device is chosen.
bool SoundPlayer::ensureStream(QString* error)
{
    if (stream_ && stream_->isActive())
        return true;
    closeStream();
    driver_->rescan();
    int output = -1;
    // The first device with outputs is taken provisionally; the default output replaces it and
    // ends the scan.
    for (const AudioDeviceInfo& d : driver_->devices()) {
        if (d.maxOutputChannels > 0 && (d.isDefaultOutput || output < 0))
            output = d.index;
        if (d.isDefaultOutput && d.maxOutputChannels > 0)
            break;
    }
    if (output < 0) {
        *error = tr("No audio output device was found.");
        return false;
    }
    QString why;
    std::unique_ptr<AudioStream> stream = driver_->open(-1, output, &SoundPlayer::onBlock, this, &why);
    if (!stream || !stream->start(&why)) {
        *error = tr("The audio output cannot be opened: %1").arg(why);
        return false;
    }
    stream_ = std::move(stream);
    stalledMs_ = 0;
    return true;
}

void SoundPlayer::closeStream()
{
    // Once the stream is closed nothing mixes any more, so every voice still busy has failed.
    closeAudioStream(std::move(stream_));
    pollTimer_.stop();
    int ended[SoundMixer::kVoices];
    const int n = mixer_.abandonAll(ended);
    for (int i = 0; i < n; ++i) {
        const int id = slots_[ended[i]].id;
        slots_[ended[i]] = Playback{};
        // Queued, so the finished signals reach listeners through the event loop even when this
        // runs inside play().
        finishLater(id, false);
    }
}

void SoundPlayer::poll()
{
    int ended[SoundMixer::kVoices];
    // Ended sounds are reported at once with ok true, since poll() already runs from the event
    // loop.
    const int n = mixer_.collectFinished(ended);
    for (int i = 0; i < n; ++i) {
        const int id = slots_[ended[i]].id;
        slots_[ended[i]] = Playback{};
        emit finished(id, true);
    }
    if (stream_ && !stream_->isActive()) {
        closeStream();
        return;
    }
    const uint64_t blocks = blocks_.load(std::memory_order_relaxed);
    // Each poll without a new block adds 20 ms. With voices busy, 125 such polls (2500 ms) close
    // the stream; with none busy, 150 polls (3000 ms) close it for idleness.
    stalledMs_ = blocks == blocksAtLastPoll_ ? stalledMs_ + kPollIntervalMs : 0;
    blocksAtLastPoll_ = blocks;
    if (mixer_.busyCount() > 0) {
        idleMs_ = 0;
        if (stalledMs_ >= kStallMs)
            closeStream();  // the sounds still playing end as failed
    } else if ((idleMs_ += kPollIntervalMs) >= kIdleCloseMs) {
        closeStream();
    }
}

void SoundPlayer::finishLater(int id, bool ok)
{
    // The queued call keeps finished from ever firing inside the call that caused it.
    QMetaObject::invokeMethod(this, [this, id, ok] { emit finished(id, ok); }, Qt::QueuedConnection);
}
