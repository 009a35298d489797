// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point: picks the sub-command, or opens the tuner window when there is none.
#include "CommandLine.h"
#include "Commands.h"

#include <cstdio>
#include <cstring>

namespace {

// name is matched against argv[1], run gets the arguments after it, and summary is the usage line
// printed for the command.
struct Command {
    const char* name;
    int (*run)(int, char**);
    const char* summary;
};

constexpr Command kCommands[] = {
    {"analyze", runAnalyze, "analyze FILE      print the readings of an audio file, ten a second"},
    {"classify", runClassify, "classify FREQ...  name the note, octave and cents of frequencies"},
    {"listen", runListen, "listen            tune live from an input in the terminal"},
    {"devices", runDevices, "devices           list the audio input devices"},
    {"tunings", runTunings, "tunings           list the preset, custom and favourite tunings"},
};

void printUsage(FILE* out)
{
    std::fprintf(out,
                 "Usage: tavrin-tuner [OPTIONS]            open the tuner window\n"
                 "       tavrin-tuner COMMAND [ARGS...]\n\nCommands:\n");
    // The usage lists the commands in table order.
    for (const Command& c : kCommands)
        std::fprintf(out, "  %s\n", c.summary);
    std::fprintf(out, "\nEvery command takes --help. Window options: tavrin-tuner --help-window\n"
                      "  --version         print the version\n\n"
                      "Exit status: 0 success; 1 the input or the system failed (a file, a device,\n"
                      "the home folder, writing the output); 2 a usage error (an unknown option, a\n"
                      "missing or bad value).\n");
}

} // namespace

namespace {

// Whatever a command printed must have reached its destination: a full disk or a closed pipe
// turns success into failure.
int finished(const char* command, int status)
{
    // Only a success is turned into kExitFailed when the output cannot be finished; a status that
    // already reports failure is returned unchanged.
    if (!finishOutput(command) && status == kExitOk)
        return kExitFailed;
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2) {
        if (std::strcmp(argv[1], "--version") == 0) {
            std::printf("tavrin-tuner " TAVRIN_VERSION "\n");
            return finished("tavrin-tuner", kExitOk);
        }
        if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
            printUsage(stdout);
            return finished("tavrin-tuner", kExitOk);
        }
        // The command receives argc - 1 and argv + 1, so its own argv[0] is the command name and
        // its option loops start at index 1.
        for (const Command& c : kCommands) {
            if (std::strcmp(argv[1], c.name) == 0)
                return finished(c.name, c.run(argc - 1, argv + 1));
        }
        // An unknown word is a usage error, but anything starting with '-' falls through to the
        // window, as does a run with no arguments at all. For example, "tavrin-tuner foo" exits
        // with kExitUsage, while "tavrin-tuner -x" goes to runGui.
        if (argv[1][0] != '-') {
            std::fprintf(stderr, "tavrin-tuner: unknown command '%s'\n\n", argv[1]);
            printUsage(stderr);
            return kExitUsage;
        }
    }
    // The window's status goes through the same output check as the commands.
    return finished("tavrin-tuner", runGui(argc, argv));
}
