// SPDX-License-Identifier: GPL-3.0-or-later
// The live input against a fake device: the level meter, the route rule, blocks reaching the
// listener, and the faults (no device, a device that dies, stalls or cannot be opened).
#include "AudioInput.h"
#include "FFTListener.h"
#include "FakeAudioDriver.h"
#include "InputRoute.h"
#include "LevelMeter.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Builds `frames` 16-bit samples of a sine at `freq` Hz, taking 44100 samples a second, scaled to
// `amplitude` of full scale. `offset` shifts the sample index, so blocks made with offsets 0,
// 1024, 2048 and so on join into one unbroken tone. Example: amplitude 0.5 peaks near ±16384.
std::vector<int16_t> sine(double freq, double amplitude, int frames, int offset = 0)
{
    // Sized up front because the loop writes each element by index.
    std::vector<int16_t> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        out[static_cast<size_t>(i)] = static_cast<int16_t>(
            std::lround(amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * freq * (i + offset) / 44100.0)));
    return out;
}

// A default ALSA-like device with input and output.
QList<AudioDeviceInfo> oneDevice(const QString& name = QStringLiteral("default"))
{
    // One device at index 0 with two input and two output channels, so it can serve as both halves
    // of a duplex stream.
    return {FakeAudioDriver::device(0, name, 2, 2, true)};
}

} // namespace

class TestAudioInput : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the level a fresh meter must report after one block, as a fraction of full
    // scale. Average is the RMS and peak is the largest magnitude. A 441 Hz sine over 1000 frames
    // holds exactly ten periods, so its RMS is 0.5/√2 ≈ 0.354. The value -8192 reads as 0.25, and
    // 32767 and -32768 both come within 1e-3 of 1. The 100-frame row shows that a block shorter
    // than 1024 frames is measured in full.
    void levelOfOneBlock_data()
    {
        QTest::addColumn<std::vector<int16_t>>("block");
        QTest::addColumn<float>("average");
        QTest::addColumn<float>("peak");
        QTest::addRow("silence") << std::vector<int16_t>(1024, 0) << 0.0f << 0.0f;
        QTest::addRow("full-scale square") << [] {
            std::vector<int16_t> b(1024);
            for (size_t i = 0; i < b.size(); ++i)
                b[i] = i % 2 ? int16_t(-32768) : int16_t(32767);
            return b;
        }() << 1.0f << 1.0f;
        QTest::addRow("half-scale sine") << sine(441.0, 0.5, 1000) << float(0.5 / std::sqrt(2.0)) << 0.5f;
        QTest::addRow("constant quarter scale") << std::vector<int16_t>(1024, -8192) << 0.25f << 0.25f;
        QTest::addRow("short block") << std::vector<int16_t>(100, 16384) << 0.5f << 0.5f;
    }
    // A single block on a fresh meter must give its own level, with no ramp up from zero. Both
    // levels must be within 1e-3.
    void levelOfOneBlock()
    {
        QFETCH(std::vector<int16_t>, block);
        QFETCH(float, average);
        QFETCH(float, peak);
        LevelMeter meter;
        meter.process(block.data(), static_cast<int>(block.size()));
        QVERIFY2(std::fabs(meter.averagePower() - average) < 1e-3f, qPrintable(QString::number(meter.averagePower())));
        QVERIFY2(std::fabs(meter.peakPower() - peak) < 1e-3f, qPrintable(QString::number(meter.peakPower())));
    }

    // A level rises to a louder block in one step but decays each block by
    // exp(-blockSeconds/release), with the two release constants in seconds. Example: one block at
    // 0.5, then one silent block of about 0.0232 s, leaves the average at
    // 0.5·exp(-0.0232/kAverageRelease).
    void levelRisesAtOnceAndFallsSmoothly()
    {
        LevelMeter meter;
        const std::vector<int16_t> loud(1024, 16384);
        const std::vector<int16_t> quiet(1024, 0);
        meter.process(loud.data(), 1024);
        meter.process(quiet.data(), 1024);
        // Duration of one 1024-frame block at 44100 samples a second, about 0.0232 s.
        const double block = 1024.0 / 44100.0;
        QCOMPARE_LT(std::fabs(meter.averagePower() - 0.5 * std::exp(-block / LevelMeter::kAverageRelease)), 1e-4);
        QCOMPARE_LT(std::fabs(meter.peakPower() - 0.5 * std::exp(-block / LevelMeter::kPeakRelease)), 1e-4);
        // Both levels started at 0.5 and took one step of decay, so the peak staying higher means
        // the peak's release constant is the longer one.
        QCOMPARE_GT(meter.peakPower(), meter.averagePower());
        // About 2.3 s of silence must bring the average below 1e-4.
        for (int i = 0; i < 100; ++i)
            meter.process(quiet.data(), 1024);
        QCOMPARE_LT(meter.averagePower(), 1e-4f);
        // Straight after near-silence, one loud block restores exactly 0.5, so the meter applies
        // no attack smoothing.
        meter.process(loud.data(), 1024);
        QCOMPARE(meter.averagePower(), 0.5f);
        meter.reset();
        QCOMPARE(meter.averagePower(), 0.0f);
        QCOMPARE(meter.peakPower(), 0.0f);
        // A null pointer or a zero frame count must be ignored and leave the cleared meter at
        // zero.
        meter.process(nullptr, 1024);
        meter.process(loud.data(), 0);
        QCOMPARE(meter.peakPower(), 0.0f);
    }

    // Expected instrument route under Auto for each device name. The cases show that a USB
    // interface, a USB codec, line-in, a headset microphone and a mic/inst socket count as
    // instrument. A plain USB microphone, a webcam, built-in parts and system-wide names count as
    // mic. In "pipeline busbar" the words "line" and "usb" sit only inside longer words, and that
    // row is false. An empty name is mic.
    void routeRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("instrument");
        QTest::addRow("system default") << "default" << false;
        QTest::addRow("sound server") << "pulse" << false;
        QTest::addRow("built-in codec") << "HDA Intel PCH: ALC3246 Analog (hw:0,0)" << false;
        QTest::addRow("built-in microphone") << "Built-in Microphone" << false;
        QTest::addRow("USB interface") << "Scarlett 2i2 USB: Audio (hw:2,0)" << true;
        QTest::addRow("USB codec") << "USB Audio CODEC: - (hw:1,0)" << true;
        QTest::addRow("USB microphone") << "Blue Yeti USB Microphone" << false;
        QTest::addRow("webcam over USB") << "Webcam C270: USB Audio (hw:3,0)" << false;
        QTest::addRow("line input") << "Line In" << true;
        QTest::addRow("headset microphone") << "Headset Microphone" << true;
        QTest::addRow("mic/inst socket") << "Front Mic/Inst" << true;
        QTest::addRow("word inside another") << "pipeline busbar" << false;
        QTest::addRow("no device") << "" << false;
    }
    // Auto must follow the name rule, while the Mic and Instrument overrides ignore the name
    // completely, even when it is empty.
    void routeRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, instrument);
        QCOMPARE(isInstrumentDeviceName(name), instrument);
        QCOMPARE(routeIsInstrument(name, InputType::Auto), instrument);
        QCOMPARE(routeIsInstrument(name, InputType::Mic), false);
        QCOMPARE(routeIsInstrument(name, InputType::Instrument), true);
    }

    // Each type's name must parse back to that same type. An unknown word or the capitalised "Mic"
    // is refused, and a refused parse leaves the output untouched.
    void inputTypeNames()
    {
        for (InputType t : {InputType::Auto, InputType::Mic, InputType::Instrument}) {
            // Starts from a value different from `t`, so a parse that leaves its output untouched
            // cannot pass.
            InputType parsed = t == InputType::Mic ? InputType::Auto : InputType::Mic;
            QVERIFY(parseInputType(inputTypeName(t), &parsed));
            QCOMPARE(parsed, t);
        }
        InputType unchanged = InputType::Mic;
        QVERIFY(!parseInputType(QStringLiteral("guitar"), &unchanged));
        QVERIFY(!parseInputType(QStringLiteral("Mic"), &unchanged));
        QCOMPARE(unchanged, InputType::Mic);
    }

    // Starting the input emits routeChanged once, with the route derived from the device name.
    // Changing the override flips the route and emits again. Setting the same override a second
    // time emits nothing.
    void overrideChangesTheRoute()
    {
        FakeAudioDriver driver;
        driver.list = oneDevice(QStringLiteral("USB Audio CODEC: - (hw:1,0)"));
        AudioInput input(&driver);
        FFTListener listener;
        QSignalSpy route(&input, &AudioInput::routeChanged);
        QVERIFY(input.start(listener));
        QCOMPARE(input.routeName(), QStringLiteral("USB Audio CODEC: - (hw:1,0)"));
        QVERIFY(input.routeIsInstrument());
        QCOMPARE(route.count(), 1);
        input.setInputType(InputType::Mic);
        QVERIFY(!input.routeIsInstrument());
        QCOMPARE(route.count(), 2);
        input.setInputType(InputType::Mic);
        QCOMPARE(route.count(), 2);
    }

    // The whole capture path: blocks go to the listener's capture callback (which finds the
    // pitch), the output is the listener's render callback (silence), the levels follow.
    void blocksReachTheListener()
    {
        FakeAudioDriver driver;
        driver.list = oneDevice();
        AudioInput input(&driver);
        FFTListener listener;
        // The listener drives the input from here on: listen() starts the stream, and stop() ends
        // it.
        listener.setAudioBackend(&input);
        listener.setTuningMode(3);
        listener.listen();
        QVERIFY(input.isRunning());
        QVERIFY(listener.isListening());
        QVERIFY(driver.stream());
        // One duplex stream with device 0 as both input and output.
        QCOMPARE(driver.stream()->input, 0);
        QCOMPARE(driver.stream()->output, 0);
        // The levels stay at zero until a block arrives.
        QCOMPARE(input.averagePower(), 0.0f);

        // Forty consecutive blocks of one continuous 220 Hz tone at 0.3 of full scale.
        for (int b = 0; b < 40; ++b) {
            const std::vector<int16_t> block = sine(220.0, 0.3, 1024, b * 1024);
            driver.stream()->deliver(block.data(), 1024);
        }
        QCOMPARE_LT(std::fabs(listener.theFreq() - 220.0f), 1.0f);
        QCOMPARE(input.blockCount(), uint64_t(40));
        // The render callback fills the 1024-sample output block with silence.
        QCOMPARE(driver.stream()->lastOutput, std::vector<float>(1024, 0.0f));
        // The RMS of a 0.3 sine is 0.3/√2 ≈ 0.212.
        QCOMPARE_LT(std::fabs(input.averagePower() - float(0.3 / std::sqrt(2.0))), 0.01f);
        QCOMPARE_LT(std::fabs(listener.peakPower() - 0.3f), 0.01f);

        // Stopping the listener must stop the input, close the stream and clear both levels.
        listener.stop();
        QVERIFY(!input.isRunning());
        QVERIFY(!driver.stream());
        QCOMPARE(input.averagePower(), 0.0f);
        QCOMPARE(listener.peakPower(), 0.0f);
    }

    // With an empty device list, start fails and sets a problem. Repeated checks with the same
    // problem emit problemChanged only once. Once a device is listed, the checks retry, the input
    // starts within kMaxRetryChecks checks, the problem clears and runningChanged fires once.
    void noDeviceGivesOneMessageAndTakesUpALaterOne()
    {
        FakeAudioDriver driver;
        AudioInput input(&driver);
        FFTListener listener;
        QSignalSpy problems(&input, &AudioInput::problemChanged);
        QSignalSpy running(&input, &AudioInput::runningChanged);
        QVERIFY(!input.start(listener));
        QVERIFY(!input.isRunning());
        QCOMPARE(input.problem(), QStringLiteral("No audio input device was found."));
        QCOMPARE(input.routeName(), QString());
        QCOMPARE(input.averagePower(), 0.0f);
        for (int i = 0; i < 10; ++i)
            input.checkStream();
        QCOMPARE(problems.count(), 1);
        QCOMPARE(listener.theFreq(), 0.0f);

        driver.list = oneDevice();
        int checks = 0;
        // 20 is only a guard against a loop that never ends; the bound being tested is
        // kMaxRetryChecks.
        while (!input.isRunning() && checks < 20) {
            input.checkStream();
            ++checks;
        }
        QVERIFY(input.isRunning());
        QCOMPARE_LE(checks, AudioInput::kMaxRetryChecks);  // retries back off, but not forever
        QCOMPARE(input.problem(), QString());
        QCOMPARE(input.routeName(), QStringLiteral("default"));
        QCOMPARE(running.count(), 1);
        QVERIFY(driver.rescans >= 2);  // the device list is read again before each attempt
    }

    // `wanted` matches a whole name exactly, or a part of a name in any case. A device with no
    // input channels is never opened, and when nothing matches, the problem names the wanted text.
    // "HDMI" matches only the output-only device, so nothing opens.
    void deviceByName_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("opened");  // empty: none
        QTest::addRow("exact") << "pulse" << "pulse";
        QTest::addRow("part, any case") << "scarlett" << "Scarlett 2i2 USB: Audio (hw:2,0)";
        QTest::addRow("exact beats part") << "default" << "default";
        QTest::addRow("output only") << "HDMI" << "";
        QTest::addRow("missing") << "Nothing like it" << "";
    }
    void deviceByName()
    {
        QFETCH(QString, wanted);
        QFETCH(QString, opened);
        FakeAudioDriver driver;
        // The arguments are index, name, input channels, output channels and a flag, and only the
        // last device sets the flag. The second device has no input channels.
        driver.list = {FakeAudioDriver::device(0, QStringLiteral("Scarlett 2i2 USB: Audio (hw:2,0)"), 2, 2, false),
                       FakeAudioDriver::device(1, QStringLiteral("HDMI 0 default output"), 0, 2, false),
                       FakeAudioDriver::device(2, QStringLiteral("pulse"), 32, 32, false),
                       FakeAudioDriver::device(3, QStringLiteral("default"), 32, 32, true)};
        AudioInput input(&driver);
        input.setDeviceName(wanted);
        FFTListener listener;
        // start succeeds exactly when a device is expected to open, and the route is that device's
        // name, or empty when none opens.
        QCOMPARE(input.start(listener), !opened.isEmpty());
        QCOMPARE(input.routeName(), opened);
        if (opened.isEmpty())
            QCOMPARE(input.problem(), QStringLiteral("No audio input device matches \"%1\".").arg(wanted));
    }

    void faultsMidRun_data()
    {
        QTest::addColumn<bool>("dies");       // the stream stops by itself, else it stalls
        QTest::addColumn<bool>("comesBack");  // the device is still listed afterwards
        QTest::addRow("stream dies, device stays") << true << true;
        QTest::addRow("stream stalls, device stays") << false << true;
        QTest::addRow("device unplugged") << true << false;
    }
    // After one healthy block, the stream either dies or stalls, and the device may also vanish
    // from the list. A dead stream is reopened on the next check. A stalled one is reopened after
    // exactly kStallChecks checks with no blocks. When the device is gone, nothing reopens, the
    // same no-device problem is reported and the route is cleared.
    void faultsMidRun()
    {
        QFETCH(bool, dies);
        QFETCH(bool, comesBack);
        FakeAudioDriver driver;
        driver.list = oneDevice();
        AudioInput input(&driver);
        FFTListener listener;
        QVERIFY(input.start(listener));
        const std::vector<int16_t> block = sine(220.0, 0.3, 1024);
        driver.stream()->deliver(block.data(), 1024);
        input.checkStream();  // blocks arrived: healthy
        QCOMPARE(driver.opens, 1);
        QVERIFY(input.averagePower() > 0.0f);

        if (!comesBack)
            driver.list.clear();
        int checks = 0;
        if (dies) {
            driver.stream()->die();
            input.checkStream();
            checks = 1;
        } else {
            // Keeps checking until a second open happens, with 10 as a guard; the count must then
            // equal kStallChecks.
            while (driver.opens == 1 && checks < 10) {
                input.checkStream();
                ++checks;
            }
            QCOMPARE(checks, AudioInput::kStallChecks);
        }
        QCOMPARE(input.isRunning(), comesBack);
        QCOMPARE(driver.opens, comesBack ? 2 : 1);
        if (comesBack) {
            QVERIFY(driver.stream());
            QCOMPARE(input.problem(), QString());
            QCOMPARE(input.averagePower(), 0.0f);  // the meter starts again with the new stream
        } else {
            QCOMPARE(input.problem(), QStringLiteral("No audio input device was found."));
            QCOMPARE(input.averagePower(), 0.0f);
            QCOMPARE(input.routeName(), QString());
        }
    }

    // A device whose driver blocks on close (a sound server gone mid-stream can do that)
    // costs a parked thread, not a frozen input: the new stream opens, the old one is cut off.
    void aHangingCloseDoesNotHangTheInput()
    {
        // The fake's close now blocks, so replacing the dead stream must not wait for the old
        // close to finish.
        FakeAudioDriver driver;
        driver.list = oneDevice();
        AudioInput input(&driver);
        FFTListener listener;
        QVERIFY(input.start(listener));
        FakeAudioStream* old = driver.stream();
        driver.hangOnClose = true;
        old->die();
        // A single check replaces the dead stream even though its close is still blocked.
        input.checkStream();
        QVERIFY(input.isRunning());
        QCOMPARE(driver.opens, 2);
        QVERIFY(driver.stream() != old);
        QCOMPARE(driver.closed.load(), 0);  // still parked

        const std::vector<int16_t> block(1024, 1000);
        old->deliver(block.data(), 1024);  // the old device wakes up: nothing reaches the input
        QCOMPARE(input.blockCount(), uint64_t(0));
        QCOMPARE(input.averagePower(), 0.0f);
        driver.stream()->deliver(block.data(), 1024);
        QCOMPARE(input.blockCount(), uint64_t(1));

        // Releasing the hang lets the parked close finish. QTRY polls until the atomic counter
        // shows it, because that close completes off the test thread.
        driver.hangOnClose = false;
        QTRY_COMPARE(driver.closed.load(), 1);
    }

    // The failure comes either from open or from starting the stream, and both cases expect the
    // same message with the device name and the error text.
    void openFailureIsReported_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::addRow("open fails") << false;
        QTest::addRow("start fails") << true;
    }
    void openFailureIsReported()
    {
        QFETCH(bool, atStart);
        FakeAudioDriver driver;
        driver.list = oneDevice();
        if (atStart)
            driver.failStart = true;
        else
            driver.openError = QStringLiteral("Device unavailable");
        AudioInput input(&driver);
        FFTListener listener;
        QVERIFY(!input.start(listener));
        QVERIFY(!input.isRunning());
        QVERIFY(!driver.stream());
        QCOMPARE(input.problem(), QStringLiteral("The audio input \"default\" cannot be opened: Device unavailable"));
        QCOMPARE(input.routeName(), QStringLiteral("default"));  // the route is still known
    }

    // `output` is the output device index expected in the stream, with -1 meaning input only. The
    // input device itself is used when it has output channels. Otherwise the test expects the
    // default output device on the same host. A device on a different host (the sixth argument) is
    // not taken. When the driver refuses duplex, the stream falls back to input only.
    void outputHalfOfTheStream_data()
    {
        QTest::addColumn<QList<AudioDeviceInfo>>("devices");
        QTest::addColumn<bool>("failDuplex");
        QTest::addColumn<int>("output");
        const auto usbIn = FakeAudioDriver::device(0, QStringLiteral("USB mic-less interface"), 2, 0, true);
        const auto alsaOut = FakeAudioDriver::device(1, QStringLiteral("speakers"), 0, 2, true);
        const auto jackOut = FakeAudioDriver::device(1, QStringLiteral("system"), 0, 2, true, QStringLiteral("JACK"));
        QTest::addRow("the input device itself") << oneDevice() << false << 0;
        QTest::addRow("default output of the same host") << QList<AudioDeviceInfo>{usbIn, alsaOut} << false << 1;
        QTest::addRow("no output of the same host") << QList<AudioDeviceInfo>{usbIn, jackOut} << false << -1;
        QTest::addRow("duplex refused: input only") << oneDevice() << true << -1;
    }
    // Every layout must start, capture from device 0 and count delivered blocks, whether or not
    // the stream has an output half.
    void outputHalfOfTheStream()
    {
        QFETCH(QList<AudioDeviceInfo>, devices);
        QFETCH(bool, failDuplex);
        QFETCH(int, output);
        FakeAudioDriver driver;
        driver.list = devices;
        driver.failDuplex = failDuplex;
        AudioInput input(&driver);
        FFTListener listener;
        QVERIFY(input.start(listener));
        QCOMPARE(driver.stream()->input, 0);
        QCOMPARE(driver.stream()->output, output);
        const std::vector<int16_t> block(1024, 100);
        driver.stream()->deliver(block.data(), 1024);  // an input-only stream gets no output buffer
        QCOMPARE(input.blockCount(), uint64_t(1));
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAudioInput)
#include "tst_audioinput.moc"
