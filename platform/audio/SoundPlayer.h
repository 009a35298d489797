// SPDX-License-Identifier: GPL-3.0-or-later
// Plays short sound files (the strings' reference sounds): decoded before playback and kept in a
// small cache, several at once mixed into one output stream, the end of each playback reported
// on the thread that asked for it (the UI thread).
#pragma once

#include "AudioDriver.h"
#include "SoundMixer.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class SoundPlayer : public QObject {
    Q_OBJECT

public:
    static constexpr int kCacheEntries = 32;       // decoded files kept
    static constexpr int kPollIntervalMs = 20;     // how often ended playbacks are collected
    static constexpr int kIdleCloseMs = 3000;      // the output stream closes after this idle time
    static constexpr int kStallMs = 2500;          // an output that mixes nothing this long has failed
                                                   // (a sound server may take 2 s to start a stream)

    // driver null: the PortAudio driver.
    explicit SoundPlayer(AudioDriver* driver = nullptr, QObject* parent = nullptr);
    ~SoundPlayer() override;

    // The process's player over PortAudio.
    static SoundPlayer* shared();

    // Starts playing the file (WAV, MP3, whatever the audio file reader decodes; mono at
    // 44100 Hz) at volume 0..1 and returns its playback id (> 0). finished(id, ok) follows,
    // always later through the event loop: ok true when the sound played to its end; false,
    // with nothing played, when the file cannot be decoded, when there is no output device
    // or its stream fails or stalls (kStallMs without a block), or when more than
    // SoundMixer::kVoices sounds would play at once.
    int play(const QString& path, float volume);
    // Playbacks started and not yet finished.
    int playingCount() const;
    // Plays every sound `ratio` times higher than recorded (0.5..2; 1 plays the files as they
    // are): the reference sounds follow a reference pitch other than 440 Hz (ratio a4 / 440).
    // Sounds are resampled once when decoded; a new ratio empties the cache, so each file is
    // decoded anew at its next play (sounds already playing finish as they were). A ratio
    // outside 0.5..2 is refused and the old one stays.
    void setPitchRatio(double ratio);
    double pitchRatio() const { return pitchRatio_; }
    // Why the last playback could not start, empty when it could.
    QString lastError() const { return lastError_; }

signals:
    void finished(int id, bool ok);

private:
    struct Playback {
        int id = 0;
        std::shared_ptr<const std::vector<float>> sound;  // keeps the samples alive while mixed
    };
    static void onBlock(void* context, const int16_t* in, float* out, int frames);
    std::shared_ptr<const std::vector<float>> decoded(const QString& path, QString* error);
    bool ensureStream(QString* error);
    void closeStream();
    void poll();
    void finishLater(int id, bool ok);

    AudioDriver* driver_;
    SoundMixer mixer_;
    std::unique_ptr<AudioStream> stream_;
    Playback slots_[SoundMixer::kVoices];
    QHash<QString, std::shared_ptr<const std::vector<float>>> cache_;
    QStringList cacheOrder_;  // least recently used first
    QTimer pollTimer_;
    int idleMs_ = 0;
    int stalledMs_ = 0;
    uint64_t blocksAtLastPoll_ = 0;
    std::atomic<uint64_t> blocks_{0};
    int nextId_ = 1;
    double pitchRatio_ = 1.0;
    QString lastError_;
};
