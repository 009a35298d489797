// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of every sub-command, read in one place: each option takes both
// "--opt value" and "--opt=value", every number must be finite and inside the option's
// documented range, and every command ends with the same exit statuses.
#pragma once

#include <cstdio>
#include <string>

// The exit statuses of every command.
enum ExitStatus : int {
    kExitOk = 0,      // success
    kExitFailed = 1,  // the input or the system failed: a file, a device, the output
    kExitUsage = 2,   // a usage error: an unknown option, a missing or bad value
};

// The range a number on the command line must fall in.
struct NumberRange {
    double min;
    double max;
    bool minIncluded = true;  // false: the number must be above min
    const char* what;         // "a number of seconds", for the message
};

// The documented ranges (README and each command's --help say the same).
inline constexpr NumberRange kAfterRange{0.0, 3600.0, true, "a number of seconds"};
inline constexpr NumberRange kSecondsRange{0.0, 86400.0, false, "a number of seconds"};
inline constexpr NumberRange kFrequencyRange{0.0, 100000.0, true, "a frequency in Hz"};

// Parses text as a number inside range. False, with *why set to the end of a sentence
// ("from 0 to 3600, not 'nan'"), for text that is not a whole finite number or is outside.
bool parseNumber(const std::string& text, const NumberRange& range, double* out, std::string* why);

// Walks the arguments after the command's name. Each test (flag, value, number) looks at the
// current argument and, when it matches, consumes it (and its value). The first mistake is kept
// in error(); once there is one, every test answers false.
class CommandLine {
public:
    CommandLine(int argc, char** argv) : m_argc(argc), m_argv(argv) {}

    // Moves to the next argument; false after the last one or after a mistake.
    bool next();
    const char* current() const { return m_argv[m_index]; }

    // --help or -h.
    bool isHelp() const;
    // The flag name, which takes no value ("--json=yes" is a mistake).
    bool flag(const char* name);
    // The option name with its value, in either form. A missing or empty value is a mistake.
    bool value(const char* name, std::string* out);
    // The option name with a number in range as its value.
    bool number(const char* name, const NumberRange& range, double* out);
    // An argument that looks like an option ("-x", "--x") rather than a word or a number.
    bool looksLikeOption() const;

    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }
    void fail(const std::string& message);

private:
    // For a current argument "name" or "name=value": the text after the '=' (or the empty
    // text at the end of "name"); nullptr for any other argument.
    const char* match(const char* name) const;

    int m_argc;
    char** m_argv;
    int m_index = 0;
    std::string m_error;
};

// A usage error: "command: message", a pointer to --help, and status 2.
int usageError(const char* command, const std::string& message);

// Flushes standard output; false (with "command: cannot write the output: reason" on stderr)
// when anything written to it was lost: a full disk, a closed pipe, a read-only file.
bool finishOutput(const char* command);
// True once a write to standard output has failed.
bool outputFailed();
