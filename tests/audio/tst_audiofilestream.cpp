// SPDX-License-Identifier: GPL-3.0-or-later
// The streaming audio file reader: headers it refuses before sizing anything from them, the
// exact length of a resampled file whatever the block size, files with no frames or fewer
// frames than claimed, and rewinding for a loop.
#include "AudioFileReader.h"
#include "AudioFixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Reads the whole stream in blocks of `block` samples.
std::vector<float> readAll(AudioFileStream& stream, size_t block)
{
    // The buffer is reused for each read, so only the first n samples are appended; the rest still
    // hold samples from an earlier block.
    std::vector<float> all;
    std::vector<float> buffer(block);
    while (!stream.atEnd()) {
        const size_t n = stream.read(buffer.data(), block);
        all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return all;
}

} // namespace

class TestAudioFileStream : public QObject {
    Q_OBJECT

private slots:
    // Rates from 8000 to 384000 Hz are read, and 7999 and 400000 are refused. A header claiming
    // 500000 frames at 1 Hz would, resampled to 44100 Hz, ask for 22,050,000,000 samples, so it
    // has to be refused from the header alone.
    void headers_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("refusal");  // empty: read, with the rate's exact length
        QTest::addRow("1 Hz, 1 MB") << 1 << 1 << 500000 << "sample rate of 1 Hz";
        QTest::addRow("3 Hz") << 3 << 1 << 300000 << "sample rate of 3 Hz";
        QTest::addRow("7999 Hz") << 7999 << 1 << 8000 << "sample rate of 7999 Hz";
        QTest::addRow("400000 Hz") << 400000 << 1 << 4000 << "sample rate of 400000 Hz";
        QTest::addRow("8000 Hz, the lowest read") << 8000 << 1 << 8000 << "";
        QTest::addRow("384000 Hz, the highest read") << 384000 << 1 << 38400 << "";
        QTest::addRow("48000 Hz stereo") << 48000 << 2 << 96000 << "";
        QTest::addRow("44100 Hz, 12345 frames") << 44100 << 1 << 12345 << "";
        QTest::addRow("22050 Hz, 1 frame") << 22050 << 1 << 1 << "";
        QTest::addRow("1025 channels") << 44100 << 1025 << 10 << "channels";
    }
    void headers()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(int, frames);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("header.wav")).toStdString();
        QVERIFY(fixtures::writeRawWav(path, uint32_t(rate), uint16_t(channels), uint32_t(frames)));

        AudioFileStream stream;
        std::string error;
        // The third argument is the rate the stream resamples to.
        const bool opened = stream.open(path, &error, 44100);
        QCOMPARE(opened, refusal.isEmpty());
        if (!opened) {
            QVERIFY2(QString::fromStdString(error).contains(refusal), error.c_str());
            // Each refusal must name the file as well as the reason.
            QVERIFY2(error.find(path) != std::string::npos, error.c_str());
            return;
        }
        // The expected count is frames converted to 44100 Hz. For example, 1 frame at 22050 Hz
        // gives llround(2.0) = 2, and 96000 stereo frames at 48000 Hz give 88200, since the output
        // holds frames rather than samples.
        const auto expected = size_t(std::llround(double(frames) * 44100.0 / rate));
        QCOMPARE(readAll(stream, 1024).size(), expected);
        QVERIFY(stream.error().empty());
    }

    void blockSizeDoesNotChangeTheSamples_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addRow("same rate") << 44100;
        QTest::addRow("48000 Hz resampled") << 48000;
        QTest::addRow("8000 Hz resampled") << 8000;
    }
    void blockSizeDoesNotChangeTheSamples()
    {
        QFETCH(int, rate);
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("tone.wav")).toStdString();
        // A float WAV, so the tone reaches the reader without 16-bit rounding.
        QVERIFY(fixtures::writeTone(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, rate, 2.0));
        MonoAudio whole;
        std::string error;
        QVERIFY2(readMonoAudio(path, whole, &error), error.c_str());
        QCOMPARE(whole.samples.size(), size_t(88200));  // 2.0 s at 44100 Hz: twenty 0.1 s ticks
        // The sizes include single samples, an odd size, and a block larger than the whole file.
        for (size_t block : {size_t(1), size_t(333), size_t(1024), size_t(100000)}) {
            AudioFileStream stream;
            QVERIFY(stream.open(path, &error));
            const std::vector<float> streamed = readAll(stream, block);
            QCOMPARE(streamed.size(), whole.samples.size());
            // The comparison is exact, so where the blocks split the file must not change any
            // sample, resampled or not.
            QVERIFY2(streamed == whole.samples, qPrintable(QStringLiteral("block %1").arg(block)));
        }
    }

    void noFrames()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("empty.wav")).toStdString();
        QVERIFY(fixtures::writeRawWav(path, 48000, 1, 0));
        AudioFileStream stream;
        std::string error;
        QVERIFY(stream.open(path, &error));
        float sample = 1.0f;
        // A file with no frames opens without error and yields nothing at once.
        QCOMPARE(stream.read(&sample, 1), size_t(0));
        QVERIFY(stream.atEnd());
        QVERIFY(stream.error().empty());
    }

    void fewerFramesThanClaimed()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("cut.flac")).toStdString();
        QVERIFY(fixtures::writeTruncatedFlac(path, 30.0));
        AudioFileStream stream;
        std::string error;
        QVERIFY2(stream.open(path, &error), error.c_str());
        // The length comes from the header, which still claims 30.0 s after the file was cut to a
        // third.
        QCOMPARE(stream.claimedSeconds(), 30.0);
        const size_t got = readAll(stream, 4096).size();
        // What the decoder salvages is read, no more than the file holds; then the shortfall
        // is an error that names the file.
        QVERIFY2(got > 0 && got < size_t(44100 * 30), qPrintable(QString::number(got)));
        QVERIFY2(stream.error().find(path) != std::string::npos, stream.error().c_str());
        QVERIFY2(stream.error().find("of the 30.0 s its header claims") != std::string::npos, stream.error().c_str());
    }

    void rewindStartsAgain()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("tone.wav")).toStdString();
        // A 48 kHz file, so the rewind also has to restart the resampler.
        QVERIFY(fixtures::writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 0.5));
        AudioFileStream stream;
        QVERIFY(stream.open(path, nullptr));
        const std::vector<float> first = readAll(stream, 700);
        QVERIFY(stream.rewind());
        QVERIFY(!stream.atEnd());
        // The first pass read in 700-sample blocks and this one reads in 4096-sample blocks, so
        // the rewound stream must give the same samples whatever the block size.
        QCOMPARE(readAll(stream, 4096), first);
    }
};

QTEST_GUILESS_MAIN(TestAudioFileStream)
#include "tst_audiofilestream.moc"
