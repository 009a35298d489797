// SPDX-License-Identifier: GPL-3.0-or-later
// The device callbacks allocate nothing: the live input's (levels, capture into the listener
// with its analysis, render) and the sound player's mixing. Counts heap allocations with a
// replaced global allocator while blocks are delivered.
#include "AudioInput.h"
#include "FFTListener.h"
#include "FakeAudioDriver.h"
#include "SoundPlayer.h"
#include "WavFile.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>

namespace {
// Gate for counting, so only allocations made between setting and clearing it are tallied. It is
// atomic because operator new can run on any thread.
std::atomic<bool> counting{false};
// Running total that is never reset; each test compares the difference across the span it
// measures.
std::atomic<long> allocations{0};
} // namespace

// Replaces the global allocator for the whole test binary. It counts a call while the gate is open
// and takes the memory from malloc. A zero-size request asks for one byte, so a successful call
// never returns null, and a failure throws bad_alloc as operator new must. The default array new
// calls this function, so array allocations are counted too.
void* operator new(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Memory comes from malloc, so both the plain and the sized delete release it with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

class TestRealtimeAlloc : public QObject {
    Q_OBJECT

private slots:
    // Proves the replacement is in effect; without it, the zero-allocation checks below would pass
    // without counting anything.
    void theCounterSeesAllocations()
    {
        const long before = allocations.load();
        counting = true;
        auto* probe = new std::vector<int>(100);
        counting = false;
        delete probe;
        QCOMPARE_GT(allocations.load() - before, 0L);
    }

    // Block 0 is delivered uncounted, so any allocation on the first callback is left out.
    // Counting covers blocks 1 to 59 of a 196 Hz tone at 9000, about 0.27 of full scale.
    void liveInputCallbackAllocatesNothing()
    {
        FakeAudioDriver driver;
        driver.list = {FakeAudioDriver::device(0, QStringLiteral("default"), 2, 2, true)};
        AudioInput input(&driver);
        FFTListener listener;
        listener.setTuningMode(3);
        listener.setAudioBackend(&input);
        listener.listen();
        QVERIFY(driver.stream());
        std::vector<int16_t> block(1024);
        long before = 0;
        for (int b = 0; b < 60; ++b) {
            // Refills the preallocated block in place, so building the input adds nothing to the
            // count.
            for (int i = 0; i < 1024; ++i)
                block[static_cast<size_t>(i)] = static_cast<int16_t>(
                    std::lround(9000.0 * std::sin(2.0 * std::numbers::pi * 196.0 * (b * 1024 + i) / 44100.0)));
            if (b == 1) {
                before = allocations.load();
                counting = true;
            }
            driver.stream()->deliver(block.data(), 1024);
        }
        counting = false;
        QCOMPARE(allocations.load() - before, 0L);
        QCOMPARE_LT(std::fabs(listener.theFreq() - 196.0f), 1.0f);  // the analysis did run
    }

    // Two voices of the same one-second tone at 0.2, each at volume 0.5, sum to 0.2 per sample.
    // One uncounted block comes first. Then 20 counted blocks of 1024 bring the total to 21504
    // frames, short of 44100, so both voices are still mixing at the final check.
    void mixingAllocatesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(writeWav(path, std::vector<float>(44100, 0.2f)));
        FakeAudioDriver driver;
        driver.list = {FakeAudioDriver::device(0, QStringLiteral("default"), 0, 2, true)};
        SoundPlayer player(&driver);
        player.play(path, 0.5f);
        player.play(path, 0.5f);
        // An output-only stream receives no input samples, so null is passed.
        driver.stream()->deliver(nullptr, 1024);
        const long before = allocations.load();
        counting = true;
        for (int b = 0; b < 20; ++b)
            driver.stream()->deliver(nullptr, 1024);
        counting = false;
        QCOMPARE(allocations.load() - before, 0L);
        QCOMPARE_LT(std::fabs(driver.stream()->lastOutput[0] - 0.2f), 1e-3f);
    }
};

QTEST_GUILESS_MAIN(TestRealtimeAlloc)
#include "tst_realtime_alloc.moc"
