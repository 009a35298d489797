// SPDX-License-Identifier: GPL-3.0-or-later
// The sound player against a fake output device: mixing at volume, the end of each playback
// reported later on the caller's thread, and the failures (a file that does not decode, no
// output device, a device that dies mid-sound).
#include "FakeAudioDriver.h"
#include "SoundMixer.h"
#include "SoundPlayer.h"
#include "WavFile.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

// Values that 16-bit WAV stores exactly enough for a 1e-3 comparison.
constexpr float kA = 0.25f;
constexpr float kB = -0.5f;

// Everything the player mixes for one playback, block by block, until the voice is idle.
std::vector<float> playedBuffer(FakeAudioDriver& driver, SoundPlayer& player, const QString& path)
{
    player.play(path, 1.0f);
    std::vector<float> out;
    for (int guard = 0; guard < 1000 && player.playingCount() > 0 && driver.stream(); ++guard) {
        driver.stream()->deliver(nullptr, 1024);
        out.insert(out.end(), driver.stream()->lastOutput.begin(), driver.stream()->lastOutput.end());
        QCoreApplication::processEvents();
    }
    while (!out.empty() && out.back() == 0.0f)
        out.pop_back();
    return out;
}

// The frequency of a steady tone from its rising zero crossings (interpolated between samples).
double zeroCrossingHz(const std::vector<float>& x, int rate = 44100)
{
    double first = -1.0, last = -1.0;
    int count = 0;
    for (size_t i = 2000; i + 2000 < x.size(); ++i) {  // away from the resampler's edges
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            const double at = static_cast<double>(i - 1) + x[i - 1] / static_cast<double>(x[i - 1] - x[i]);
            if (first < 0.0)
                first = at;
            else
                ++count;
            last = at;
        }
    }
    return count > 0 ? count * rate / (last - first) : 0.0;
}

} // namespace

class TestSoundPlayer : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString shortA_;  // 1500 samples of kA
    QString longB_;   // 3000 samples of kB

    static QList<AudioDeviceInfo> speakers() { return {FakeAudioDriver::device(0, QStringLiteral("default"), 0, 2, true)}; }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        shortA_ = dir_.filePath(QStringLiteral("a.wav"));
        longB_ = dir_.filePath(QStringLiteral("b.wav"));
        QVERIFY(writeWav(shortA_, std::vector<float>(1500, kA)));
        QVERIFY(writeWav(longB_, std::vector<float>(3000, kB)));
    }

    void mixerSumsAtVolumeAndClips()
    {
        SoundMixer mixer;
        const std::vector<float> one(10, 1.0f);
        const std::vector<float> half(4, 0.5f);
        float out[8];
        mixer.mix(out, 8);
        QCOMPARE(std::vector<float>(out, out + 8), std::vector<float>(8, 0.0f));
        QVERIFY(mixer.add(one.data(), one.size(), 0.8f) >= 0);
        QVERIFY(mixer.add(half.data(), half.size(), 1.0f) >= 0);
        mixer.mix(out, 8);
        QCOMPARE(out[0], 1.0f);  // 0.8 + 0.5, clipped
        QCOMPARE(out[4], 0.8f);  // the short voice has ended
        int ended[SoundMixer::kVoices];
        QCOMPARE(mixer.collectFinished(ended), 1);
        QCOMPARE(mixer.busyCount(), 1);
        mixer.mix(out, 8);
        QCOMPARE(out[1], 0.8f);
        QCOMPARE(out[2], 0.0f);  // ten samples in all
        QCOMPARE(mixer.collectFinished(ended), 1);
        QCOMPARE(mixer.busyCount(), 0);

        for (int i = 0; i < SoundMixer::kVoices; ++i)
            QVERIFY(mixer.add(one.data(), one.size(), 0.1f) >= 0);
        QCOMPARE(mixer.add(one.data(), one.size(), 0.1f), -1);
        QCOMPARE(mixer.abandonAll(ended), SoundMixer::kVoices);
        QCOMPARE(mixer.busyCount(), 0);
    }

    // A strum: two sounds at once, mixed at their volumes; each ends on its own, reported
    // through the event loop in the order they end.
    void twoSoundsMixAndEachReportsItsEnd()
    {
        FakeAudioDriver driver;
        driver.list = speakers();
        SoundPlayer player(&driver);
        QSignalSpy finished(&player, &SoundPlayer::finished);
        const int b = player.play(longB_, 0.5f);
        const int a = player.play(shortA_, 2.0f);  // volume above 1 counts as 1
        QVERIFY(a > 0 && b > 0 && a != b);
        QCOMPARE(driver.opens, 1);  // one output stream for both
        QVERIFY(driver.stream());
        QCOMPARE(driver.stream()->input, -1);
        QCOMPARE(player.playingCount(), 2);

        driver.stream()->deliver(nullptr, 1024);
        QCOMPARE_LT(std::fabs(driver.stream()->lastOutput[0] - (kA + 0.5f * kB)), 1e-3f);
        driver.stream()->deliver(nullptr, 1024);
        QCOMPARE_LT(std::fabs(driver.stream()->lastOutput[1000] - 0.5f * kB), 1e-3f);  // a ended at 1500
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0), (QVariantList{a, true}));
        driver.stream()->deliver(nullptr, 1024);
        QCOMPARE(driver.stream()->lastOutput[1000], 0.0f);
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(finished.at(1), (QVariantList{b, true}));
        QCOMPARE(player.playingCount(), 0);
    }

    void failuresPlayNothingAndReportLater_data()
    {
        QTest::addColumn<QString>("file");  // a name under the test folder
        QTest::addColumn<bool>("withDevice");
        QTest::addColumn<QString>("error");
        QTest::addRow("missing file") << "none.mp3" << true << "none.mp3";
        QTest::addRow("not audio") << "text.wav" << true << "text.wav";
        QTest::addRow("no output device") << "a.wav" << false << "No audio output device was found.";
    }
    void failuresPlayNothingAndReportLater()
    {
        QFETCH(QString, file);
        QFETCH(bool, withDevice);
        QFETCH(QString, error);
        QFile text(dir_.filePath(QStringLiteral("text.wav")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a sound at all");
        text.close();

        FakeAudioDriver driver;
        if (withDevice)
            driver.list = speakers();
        SoundPlayer player(&driver);
        QSignalSpy finished(&player, &SoundPlayer::finished);
        const int id = player.play(dir_.filePath(file), 0.5f);
        QVERIFY(id > 0);
        QCOMPARE(finished.count(), 0);  // never from inside play()
        QVERIFY2(player.lastError().contains(error), qPrintable(player.lastError()));
        QCOMPARE(player.playingCount(), 0);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0), (QVariantList{id, false}));
        if (withDevice && file != QLatin1String("a.wav"))
            QCOMPARE(driver.opens, 0);  // nothing to play: no stream
    }

    void deviceDyingEndsTheSoundsAsFailed()
    {
        FakeAudioDriver driver;
        driver.list = speakers();
        SoundPlayer player(&driver);
        QSignalSpy finished(&player, &SoundPlayer::finished);
        const int id = player.play(longB_, 1.0f);
        driver.stream()->deliver(nullptr, 1024);
        driver.stream()->die();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0), (QVariantList{id, false}));
        QVERIFY(!driver.stream());  // the dead stream was closed

        // The next sound opens a new stream.
        const int next = player.play(shortA_, 1.0f);
        QCOMPARE(driver.opens, 2);
        driver.stream()->deliver(nullptr, 2048);
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(finished.at(1), (QVariantList{next, true}));
    }

    void aStalledOutputEndsTheSoundsAsFailed()
    {
        FakeAudioDriver driver;
        driver.list = speakers();
        SoundPlayer player(&driver);
        QSignalSpy finished(&player, &SoundPlayer::finished);
        const int id = player.play(longB_, 1.0f);
        QVERIFY(driver.stream()->isActive());  // open, but it never asks for a block
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5 * SoundPlayer::kStallMs);
        QCOMPARE(finished.at(0), (QVariantList{id, false}));
        QVERIFY(!driver.stream());
    }

    void decodedSoundsAreCached()
    {
        const QString path = dir_.filePath(QStringLiteral("cached.wav"));
        QVERIFY(writeWav(path, std::vector<float>(100, kA)));
        FakeAudioDriver driver;
        driver.list = speakers();
        SoundPlayer player(&driver);
        QSignalSpy finished(&player, &SoundPlayer::finished);
        player.play(path, 1.0f);
        QVERIFY(QFile::remove(path));
        player.play(path, 1.0f);  // from the cache
        driver.stream()->deliver(nullptr, 1024);
        QCOMPARE_LT(std::fabs(driver.stream()->lastOutput[50] - 2 * kA), 1e-3f);
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(finished.at(0).at(1).toBool(), true);
        QCOMPARE(finished.at(1).at(1).toBool(), true);
    }

    // A reference pitch other than 440 Hz: the decoded sound is resampled so every frequency
    // moves by the ratio; a ratio of 1 plays the file's own samples; a new ratio decodes anew.
    void pitchRatioMovesThePlayedPitch()
    {
        const QString path = dir_.filePath(QStringLiteral("tone.wav"));
        std::vector<float> tone(44100);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 220.0 * static_cast<double>(i) / 44100.0));
        QVERIFY(writeWav(path, tone));
        FakeAudioDriver driver;
        driver.list = speakers();
        SoundPlayer player(&driver);

        const std::vector<float> original = playedBuffer(driver, player, path);
        QCOMPARE(original.size(), tone.size());
        for (size_t i = 0; i < tone.size(); i += 997)
            QCOMPARE_LT(std::fabs(original[i] - tone[i]), 1e-4f);  // the 16-bit file's own samples

        for (const double a4 : {430.0, 442.0, 450.0}) {
            const double ratio = a4 / 440.0;
            player.setPitchRatio(ratio);
            QCOMPARE(player.pitchRatio(), ratio);
            const std::vector<float> played = playedBuffer(driver, player, path);
            const double hz = zeroCrossingHz(played);
            QVERIFY2(std::fabs(1200.0 * std::log2(hz / (220.0 * ratio))) < 0.1,
                     qPrintable(QStringLiteral("A4 %1: %2 Hz").arg(a4).arg(hz)));
            QVERIFY(std::fabs(static_cast<double>(played.size()) - 44100.0 / ratio) < 64.0);
        }
        player.setPitchRatio(3.0);  // refused
        QCOMPARE(player.pitchRatio(), 450.0 / 440.0);
        player.setPitchRatio(1.0);
        QCOMPARE(playedBuffer(driver, player, path).size(), tone.size());
    }
};

QTEST_GUILESS_MAIN(TestSoundPlayer)
#include "tst_soundplayer.moc"
