// SPDX-License-Identifier: GPL-3.0-or-later
// Streams on the devices that lead to the sound server, against the test's PulseAudio server
// (pulse-server.sh: the default source is the monitor of the default sink). A duplex stream
// then hears its own output, which checks both halves, their formats and the block size.
#include "AudioDriver.h"

#include <QTest>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

struct Probe {
    std::atomic<int> blocks{0};
    std::atomic<int> wrongSize{0};
    std::atomic<int> missingHalf{0};
    std::atomic<int> loudest{0};
    bool wantIn = true;
    bool wantOut = true;
    long phase = 0;  // only touched on the stream's thread

    static void onBlock(void* context, const int16_t* in, float* out, int frames)
    {
        auto* p = static_cast<Probe*>(context);
        if (frames != AudioDriver::kBlockFrames)
            p->wrongSize.fetch_add(1);
        if ((p->wantIn && !in) || (p->wantOut && !out))
            p->missingHalf.fetch_add(1);
        if (in) {
            int peak = p->loudest.load();
            for (int i = 0; i < frames; ++i)
                peak = std::max(peak, std::abs(static_cast<int>(in[i])));
            p->loudest.store(peak);
        }
        if (out) {
            for (int i = 0; i < frames; ++i, ++p->phase)
                out[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * p->phase / 44100.0));
        }
        p->blocks.fetch_add(1);
    }
};

int defaultDevice(AudioDriver* driver)
{
    for (const AudioDeviceInfo& d : driver->devices())
        if (d.name == QLatin1String("default") && d.maxInputChannels > 0 && d.maxOutputChannels > 0)
            return d.index;
    return -1;
}

} // namespace

class TestSoundServerStream : public QObject {
    Q_OBJECT

private slots:
    void duplexStreamHearsItsOwnOutput()
    {
        AudioDriver* driver = AudioDriver::portAudio();
        const int device = defaultDevice(driver);
        QVERIFY2(device >= 0, "the test's sound server is not reachable through ALSA's default device");
        Probe probe;
        QString error;
        std::unique_ptr<AudioStream> stream = driver->open(device, device, &Probe::onBlock, &probe, &error);
        QVERIFY2(stream, qPrintable(error));
        QVERIFY(!stream->isActive());
        QVERIFY2(stream->start(&error), qPrintable(error));
        QVERIFY(stream->isActive());
        // Half of full scale played, so the monitor must bring back clearly more than noise.
        QTRY_VERIFY_WITH_TIMEOUT(probe.loudest.load() > 8000, 8000);
        QCOMPARE(probe.wrongSize.load(), 0);
        QCOMPARE(probe.missingHalf.load(), 0);

        // A disconnected stream no longer calls back, though it still runs.
        stream->disconnect();
        QTest::qWait(100);
        const int blocks = probe.blocks.load();
        QTest::qWait(300);
        QCOMPARE(probe.blocks.load(), blocks);
        QVERIFY(stream->isActive());
        stream->stop();
        QVERIFY(!stream->isActive());
    }

    // Nothing paces an output-only stream but the server's queue: the block rate must follow
    // the sample rate (43 a second) instead of running free.
    void outputOnlyStreamKeepsTime()
    {
        AudioDriver* driver = AudioDriver::portAudio();
        const int device = defaultDevice(driver);
        QVERIFY(device >= 0);
        Probe probe;
        probe.wantIn = false;
        QString error;
        std::unique_ptr<AudioStream> stream = driver->open(-1, device, &Probe::onBlock, &probe, &error);
        QVERIFY2(stream, qPrintable(error));
        QVERIFY2(stream->start(&error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(probe.blocks.load() > 5, 5000);
        const int first = probe.blocks.load();
        QTest::qWait(2000);
        const int perTwoSeconds = probe.blocks.load() - first;
        QVERIFY2(perTwoSeconds > 40 && perTwoSeconds < 200, qPrintable(QString::number(perTwoSeconds)));
        QCOMPARE(probe.wrongSize.load(), 0);
        QCOMPARE(probe.missingHalf.load(), 0);
        closeAudioStream(std::move(stream));
    }
};

QTEST_GUILESS_MAIN(TestSoundServerStream)
#include "tst_soundserverstream.moc"
