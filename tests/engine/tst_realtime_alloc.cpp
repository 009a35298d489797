// SPDX-License-Identifier: GPL-3.0-or-later
// The real-time path allocates nothing: every allocation function of this binary is replaced
// by a counting one, and thousands of silent and loud blocks go through the capture callback
// (window, gate, spectrum, tracker) in each tracker mode.
#include "FFTListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
void note()
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" {
void* malloc(size_t n)
{
    note();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t m)
{
    note();
    return __libc_calloc(n, m);
}
void* realloc(void* p, size_t n)
{
    note();
    return __libc_realloc(p, n);
}
void* memalign(size_t a, size_t n)
{
    note();
    return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n)
{
    note();
    return __libc_memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n)
{
    note();
    *out = __libc_memalign(a, n);
    return *out ? 0 : 12;  // ENOMEM
}
void free(void* p) { __libc_free(p); }
}

void* operator new(size_t n)
{
    note();
    if (void* p = __libc_malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, std::align_val_t a)
{
    note();
    if (void* p = __libc_memalign(static_cast<size_t>(a), n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }

namespace {

TEST(RealTimePath, NoHeapAllocationAcrossThousandsOfCallbacks)
{
    // The counter itself works.
    counting = true;
    std::unique_ptr<int> probe(new int(1));
    void* raw = std::malloc(16);
    counting = false;
    std::free(raw);
    ASSERT_EQ(allocations.load(), 2);
    allocations = 0;

    // Signals prepared beforehand: loud harmonic tones at changing pitches, then silence.
    std::vector<int16_t> loud(44100 * 2);
    for (size_t i = 0; i < loud.size(); ++i) {
        const double f = 110.0 * std::pow(2.0, static_cast<double>(i / 8192) / 12.0);
        const double t = static_cast<double>(i) / 44100.0;
        loud[i] = static_cast<int16_t>(6000 * std::sin(2 * std::numbers::pi * f * t) +
                                        3000 * std::sin(4 * std::numbers::pi * f * t));
    }
    const std::vector<int16_t> silent(44100, 0);
    std::vector<float> out(1024);

    auto listener = std::make_unique<FFTListener>();
    listener->setThread(115);
    long callbacks = 0;
    counting = true;
    for (int round = 0; round < 21; ++round) {  // ends on mode 0, which publishes every estimate
        listener->setTuningMode(round % 5);  // modes 0..3 and one that runs no tracker
        listener->setPreciseReadings(round >= 10);  // mode 3 without, then with precise readings
        listener->setPlaying(round % 2 == 1);
        listener->setPlayFreq(220.0f);
        const std::vector<int16_t>* signals[] = {&loud, &silent};
        for (const std::vector<int16_t>* signal : signals) {
            for (size_t done = 0; done + 1024 <= signal->size(); done += 1024) {
                listener->captureCallback(signal->data() + done, 1024);
                listener->renderCallback(out.data(), 1024);
                ++callbacks;
            }
        }
        // One long block, fed in chunks.
        listener->captureCallback(loud.data(), 8192);
        ++callbacks;
    }
    counting = false;
    EXPECT_GT(callbacks, 2500);
    EXPECT_EQ(allocations.load(), 0) << "allocations over " << callbacks << " callbacks";
    EXPECT_GT(listener->theFreq(), 0.0f);  // the loud blocks were analysed
    EXPECT_GT(listener->freqSeq()[1], 0.0f);  // and the precise tracker ran
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
