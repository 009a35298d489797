// SPDX-License-Identifier: GPL-3.0-or-later
// listen: tunes live from an audio input in the terminal, redrawn ten times a second (or as
// JSON lines for scripts). devices: the audio input devices and how each is classed.
#include "Commands.h"

#include "AudioDriver.h"
#include "AudioInput.h"
#include "CommandLine.h"
#include "FFTListener.h"
#include "InputRoute.h"
#include "QELSSPack.h"
#include "ReadingFormat.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace {

// Passed to the listener's setThread by applyRoute: the first when the route is not an instrument,
// the second when it is. The help text calls the microphone's threshold the less sensitive one.
constexpr int kMicThreshold = 172;
constexpr int kInstrumentThreshold = 115;
// The JSON time stamp (tick * 0.1) and the --seconds limit (seconds * 10 ticks) both assume ticks
// of 100 ms, so changing this alone makes both wrong.
constexpr int kTickMs = 100;

// Written only by the signal handler and polled by the timer, so Ctrl+C or SIGTERM ends the loop
// within one tick and the output is closed normally.
volatile std::sig_atomic_t interrupted = 0;
void onInterrupt(int) { interrupted = 1; }

// Only the bounds are checked here; whether the value is a whole number is checked after parsing.
constexpr NumberRange kA4Range{QELSSPack::kMinA4, QELSSPack::kMaxA4, true, "a reference pitch in whole Hz"};

void printListenHelp(FILE* out)
{
    std::fprintf(out,
                 "Usage: tavrin-tuner listen [--input-device NAME] [--input-type mic|instrument|auto]\n"
                 "                           [--json] [--seconds N] [--tracker precise|classic] [--a4 HZ]\n\n"
                 "Tunes live from an audio input: note with octave, a needle over -25..+25 cents,\n"
                 "the frequency and the input level, redrawn ten times a second; * marks a note\n"
                 "within 5 cents. Ctrl+C stops.\n\n"
                 "  --input-device NAME  the input to use (see tavrin-tuner devices); an exact name\n"
                 "                       or a part of one. Default: the system's default input\n"
                 "  --input-type TYPE    mic: the less sensitive silence threshold of a microphone;\n"
                 "                       instrument: the threshold of a plugged-in instrument;\n"
                 "                       auto (default): told from the device's name (line, headset,\n"
                 "                       instrument and USB inputs count as instrument, USB\n"
                 "                       microphones and webcams as microphones)\n"
                 "  --json               one JSON object per tick, as analyze --json prints them:\n"
                 "                       t, freq, note, octave, band, needle, cents, name\n"
                 "  --seconds N          stop after N seconds (above 0, up to 86400)\n"
                 "  --tracker TRACKER    precise (default): the tuner's tracker with precise readings;\n"
                 "                       classic: the tuner's tracker alone\n"
                 "  --a4 HZ              the reference pitch A4, whole Hz from 430 to 450 (default 440)\n"
                 "  --help               this text\n\n"
                 "Without any input device the command says so once and keeps running (frequency\n"
                 "0, level 0), taking up a device as soon as one appears.\n\n"
                 "Exit status: 0 success, 1 the named device does not exist or the output cannot be\n"
                 "written, 2 a usage error.\n");
}

void printDevicesHelp(FILE* out)
{
    std::fprintf(out,
                 "Usage: tavrin-tuner devices\n\n"
                 "Lists the audio input devices: the default one marked *, the host API, the\n"
                 "channels and default rate, and whether listen would treat it as a microphone or\n"
                 "an instrument input. Then the default output device.\n");
}

// The cents needle: 21 places over -25..+25 cents, the middle one marking the note; beyond
// the scale an arrow at its end.
std::string needle(const TuningResult& r)
{
    // Each of the 21 places covers 2.5 cents and place 10 is the note. For example, -7 cents gives
    // lround(-2.8) = -3, so 'o' lands on place 7, and +25 cents gives place 20.
    std::string s(21, '-');
    s[10] = '|';
    // No note: a blank scale of the same width, so the brackets stay where they were.
    if (r.note < 1)
        return "[" + std::string(21, ' ') + "]";
    if (r.cents < -25.0f)
        s[0] = '<';
    else if (r.cents > 25.0f)
        s[20] = '>';
    else
        s[static_cast<size_t>(std::lround(r.cents / 2.5f) + 10)] = 'o';
    return "[" + s + "]";
}

// The level bar: ten steps over -60..0 dB of full scale.
std::string levelBar(float power)
{
    // Power 1.0 is 0 dB and gives (0 + 60) / 6 = 10 steps. Power 0.01 is -40 dB and gives
    // lround(3.33) = 3 steps. Zero or negative power stays at 0 because log10 is not taken.
    int steps = 0;
    if (power > 0.0f)
        steps = static_cast<int>(std::lround((20.0 * std::log10(power) + 60.0) / 6.0));
    // Clamps power above full scale to 10 steps and power below -60 dB to none.
    steps = steps < 0 ? 0 : (steps > 10 ? 10 : steps);
    return "[" + std::string(static_cast<size_t>(steps), '#') + std::string(static_cast<size_t>(10 - steps), ' ') + "]";
}

std::string screenLine(float freq, const TuningResult& r, float power)
{
    // An empty name takes the branch that prints "--" with a blank field where the cents and the
    // in-tune star would go.
    const std::string name = noteName(r);
    char buf[160];
    if (name.empty()) {
        std::snprintf(buf, sizeof buf, "  %-4s %s %13s %9.2f Hz  level %s", "--", needle(r).c_str(), "", freq,
                      levelBar(power).c_str());
    } else {
        // The star marks a reading within 5 cents either way, as the help text promises.
        std::snprintf(buf, sizeof buf, "  %-4s %s %+6.1f cents %s %9.2f Hz  level %s", name.c_str(), needle(r).c_str(),
                      r.cents, std::fabs(r.cents) <= 5.0f ? "*" : " ", freq, levelBar(power).c_str());
    }
    return buf;
}

bool stdoutIsTerminal()
{
#if defined(__unix__) || defined(__APPLE__)
    // When stdout is piped or redirected, each tick prints a full line instead of redrawing one.
    // Off Unix, lines are always printed.
    return ::isatty(STDOUT_FILENO) == 1;
#else
    return false;
#endif
}

} // namespace

int runListen(int argc, char** argv)
{
    std::string deviceName;
    std::string typeText = "auto";
    bool json = false;
    double seconds = 0.0;
    std::string tracker = "precise";
    double a4 = QELSSPack::kDefaultA4;
    // Each matcher takes the current argument only if its name matches. When one has recorded an
    // error, the loop continues instead of replacing that error with "unknown argument".
    CommandLine args(argc, argv);
    while (args.next()) {
        if (args.isHelp()) {
            printListenHelp(stdout);
            return kExitOk;
        }
        if (args.flag("--json")) {
            json = true;
            continue;
        }
        if (args.value("--input-device", &deviceName) || args.value("--input-type", &typeText)
            || args.number("--seconds", kSecondsRange, &seconds) || args.value("--tracker", &tracker)
            || args.number("--a4", kA4Range, &a4) || args.failed())
            continue;
        args.fail(std::string("unknown argument '") + args.current() + "'");
    }
    if (args.failed())
        return usageError("listen", args.error());
    if (tracker != "precise" && tracker != "classic")
        return usageError("listen", "--tracker takes precise or classic, not '" + tracker + "'");
    // A value such as 440.5 passes the range check but is rejected here. %g prints it as "440.5".
    if (a4 != static_cast<double>(static_cast<int>(a4))) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", a4);
        return usageError("listen", std::string("--a4 takes whole Hz from 430 to 450, not ") + text);
    }
    InputType inputType = InputType::Auto;
    if (!parseInputType(QString::fromStdString(typeText), &inputType))
        return usageError("listen", "--input-type takes mic, instrument or auto, not '" + typeText + "'");

    // Qt sees only the program name, so it takes none of the options parsed above.
    int appArgc = 1;
    QCoreApplication app(appArgc, argv);
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    FFTListener* listener = FFTListener::sharedListener();
    AudioInput input;
    input.setDeviceName(QString::fromStdString(deviceName));
    input.setInputType(inputType);
    listener->setAudioBackend(&input);
    listener->setTuningMode(3);
    listener->setPreciseReadings(tracker == "precise");

    // JSON output never uses the redraw escape codes, even on a terminal.
    const bool terminal = !json && stdoutIsTerminal();
    // Run once at start and again on every route change, so the silence threshold follows a device
    // that is swapped while listening.
    auto applyRoute = [&] {
        const bool instrument = input.routeIsInstrument();
        listener->setThread(instrument ? kInstrumentThreshold : kMicThreshold);
        if (!input.routeName().isEmpty())
            std::fprintf(stderr, "listen: input \"%s\" as %s (silence threshold %d)\n",
                         input.routeName().toLocal8Bit().constData(), instrument ? "an instrument" : "a microphone",
                         instrument ? kInstrumentThreshold : kMicThreshold);
    };

    listener->listen();
    // Only a named device that neither started nor gave a route is an error (exit 1). With no
    // name, a missing device is waited for instead.
    if (!deviceName.empty() && !input.isRunning() && input.routeName().isEmpty()) {
        // A name that matches nothing is a mistake to report, not a device to wait for.
        listener->stop();
        std::fprintf(stderr, "listen: %s See tavrin-tuner devices.\n", input.problem().toLocal8Bit().constData());
        return kExitFailed;
    }
    applyRoute();
    QObject::connect(&input, &AudioInput::routeChanged, &app, applyRoute);
    QObject::connect(&input, &AudioInput::problemChanged, &app, [&](const QString& problem) {
        // On a terminal, the redrawn status line is cleared first, so the problem gets a line of
        // its own. The next tick draws the status line again.
        if (!problem.isEmpty())
            std::fprintf(stderr, "%slisten: %s\n", terminal ? "\r\033[K" : "", problem.toLocal8Bit().constData());
    });
    // Said once at start. After that, only new problems are reported, through the connection
    // above.
    if (!input.isRunning() && !input.problem().isEmpty())
        std::fprintf(stderr, "listen: %s Waiting for one; Ctrl+C stops.\n", input.problem().toLocal8Bit().constData());

    long tick = 0;
    QTimer timer;
    timer.setInterval(kTickMs);
    // Each tick reads the listener's latest frequency, turns it into a note and cents against the
    // chosen A4, and prints one reading.
    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        ++tick;
        const float freq = listener->theFreq();
        const TuningResult result = QELSSPack::getTuningResult(freq, static_cast<float>(a4));
        if (json)
            std::printf("%s\n", readingJson(freq, result, tick * 0.1).c_str());
        else if (terminal)
            std::printf("\r\033[K%s", screenLine(freq, result, listener->averagePower()).c_str());
        else
            std::printf("%s\n", screenLine(freq, result, listener->averagePower()).c_str());
        std::fflush(stdout);
        // For example, --seconds 2.5 stops after lround(25) = 25 ticks. The default of 0 means no
        // limit, and a failed write to the output also ends the run.
        if (interrupted || outputFailed() || (seconds > 0.0 && tick >= std::lround(seconds * 10.0)))
            app.quit();
    });
    timer.start();
    app.exec();

    // The input is local to this function and is destroyed on return, while the listener is
    // shared. It is stopped and detached first so that it keeps no pointer to the input.
    listener->stop();
    listener->setAudioBackend(nullptr);
    // Ends the redrawn line, so the shell prompt starts on a fresh line.
    if (terminal)
        std::printf("\n");
    return outputFailed() ? kExitFailed : kExitOk;
}

int runDevices(int argc, char** argv)
{
    CommandLine args(argc, argv);
    while (args.next()) {
        if (args.isHelp()) {
            printDevicesHelp(stdout);
            return kExitOk;
        }
        // Any argument other than help is a usage error. The loop returns on the first argument
        // either way.
        return usageError("devices", std::string("unknown argument '") + args.current() + "'");
    }
    const QList<AudioDeviceInfo> devices = AudioDriver::portAudio()->devices();
    int inputs = 0;
    // Devices without input channels are skipped. The header is printed just before the first
    // input device listed.
    for (const AudioDeviceInfo& d : devices) {
        if (d.maxInputChannels < 1)
            continue;
        if (inputs++ == 0)
            std::printf("Input devices (* the default):\n");
        // The last column is decided from the device's name alone, with isInstrumentDeviceName.
        std::printf("  %s %-40s %-12s %2d ch %6.0f Hz  %s\n", d.isDefaultInput ? "*" : " ",
                    d.name.toLocal8Bit().constData(), d.hostApi.toLocal8Bit().constData(), d.maxInputChannels,
                    d.defaultSampleRate, isInstrumentDeviceName(d.name) ? "instrument" : "mic");
    }
    if (inputs == 0)
        std::printf("No audio input device was found.\n");
    // Every device flagged as a default output is printed, so this can print more than one line,
    // or none.
    for (const AudioDeviceInfo& d : devices) {
        if (d.isDefaultOutput)
            std::printf("Default output: %s (%s)\n", d.name.toLocal8Bit().constData(),
                        d.hostApi.toLocal8Bit().constData());
    }
    return 0;
}
