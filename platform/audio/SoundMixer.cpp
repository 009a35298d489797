// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundMixer.h"

#include <cstring>

// Takes the first Free slot. All fields are written before the release store of Playing, so mix(),
// which loads the state with acquire, sees them complete. A null samples pointer gives a voice of
// length zero, which mix() marks Done on its first pass.
int SoundMixer::add(const float* samples, size_t count, float volume)
{
    for (int i = 0; i < kVoices; ++i) {
        Voice& v = voices_[i];
        if (v.state.load(std::memory_order_acquire) != Free)
            continue;
        v.samples = samples;
        v.count = samples ? count : 0;
        v.position = 0;
        v.volume = volume;
        v.state.store(Playing, std::memory_order_release);
        return i;
    }
    return -1;
}

// slots needs room for kVoices entries. Storing Free hands each Done slot back to add().
int SoundMixer::collectFinished(int* slots)
{
    int n = 0;
    for (int i = 0; i < kVoices; ++i) {
        if (voices_[i].state.load(std::memory_order_acquire) == Done) {
            voices_[i].state.store(Free, std::memory_order_release);
            slots[n++] = i;
        }
    }
    return n;
}

int SoundMixer::abandonAll(int* slots)
{
    int n = 0;
    for (int i = 0; i < kVoices; ++i) {
        if (voices_[i].state.load(std::memory_order_acquire) != Free) {
            voices_[i].state.store(Free, std::memory_order_release);
            slots[n++] = i;
        }
    }
    return n;
}

int SoundMixer::busyCount() const
{
    int n = 0;
    for (const Voice& v : voices_)
        n += v.state.load(std::memory_order_acquire) != Free;
    return n;
}

void SoundMixer::mix(float* out, int frames)
{
    if (!out || frames <= 0)
        return;
    std::memset(out, 0, static_cast<size_t>(frames) * sizeof(float));
    for (Voice& v : voices_) {
        if (v.state.load(std::memory_order_acquire) != Playing)
            continue;
        size_t n = v.count - v.position;
        if (n > static_cast<size_t>(frames))
            n = static_cast<size_t>(frames);
        const float* from = v.samples + v.position;
        for (size_t i = 0; i < n; ++i)
            out[i] += from[i] * v.volume;
        v.position += n;
        if (v.position >= v.count)
            v.state.store(Done, std::memory_order_release);
    }
    for (int i = 0; i < frames; ++i) {
        if (out[i] > 1.0f)
            out[i] = 1.0f;
        else if (out[i] < -1.0f)
            out[i] = -1.0f;
    }
}
