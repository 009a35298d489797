// SPDX-License-Identifier: GPL-3.0-or-later
// The mixing half of the sound player: a fixed set of voice slots that the UI thread fills
// and the output callback sums, each at its own volume, clipped to full scale. The slots are
// handed over through one atomic state word each: no lock, no allocation in mix().
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

class SoundMixer {
public:
    static constexpr int kVoices = 32;

    // UI thread: starts a voice over samples (which must stay valid until the voice is
    // collected). Returns the slot, or -1 when all slots are busy.
    int add(const float* samples, size_t count, float volume);
    // UI thread: slots whose sound has played to its end since the last call, each freed for
    // reuse. Returns how many were written to slots (at most kVoices).
    int collectFinished(int* slots);
    // UI thread: ends every voice at once (the device went away); returns them like
    // collectFinished. Only while no mix() can run.
    int abandonAll(int* slots);
    // UI thread: voices started and not yet collected.
    int busyCount() const;

    // Real-time thread: writes frames mixed samples to out (silence when nothing plays).
    void mix(float* out, int frames);

private:
    enum State : int { Free, Playing, Done };
    struct Voice {
        std::atomic<int> state{Free};
        const float* samples = nullptr;
        size_t count = 0;
        size_t position = 0;  // touched only by mix() while Playing
        float volume = 0.0f;
    };
    std::array<Voice, kVoices> voices_;
};
