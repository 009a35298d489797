// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

std::string shortNumber(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

bool parseNumber(const std::string& text, const NumberRange& range, double* out, std::string* why)
{
    // The wording follows minIncluded: kAfterRange gives "from 0 to 3600", and kSecondsRange (min
    // excluded) gives "above 0 up to 86400".
    const std::string limits = range.minIncluded ? "from " + shortNumber(range.min) + " to " + shortNumber(range.max)
                                                 : "above " + shortNumber(range.min) + " up to " + shortNumber(range.max);
    // Every refusal builds the same sentence, such as "a number of seconds from 0 to 3600, not
    // '-1'", and leaves *out untouched.
    const auto refuse = [&] {
        if (why)
            *why = std::string(range.what) + " " + limits + ", not '" + text + "'";
        return false;
    };
    // strtod skips leading spaces and reads "inf", "nan" and hexadecimal: a number here is a
    // plain decimal one, and finite.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return refuse();
    char* end = nullptr;
    // errno is cleared first, so an ERANGE seen afterwards can only come from this strtod call, as
    // with "1e999".
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text must be consumed, so "12abc" stops at 'a' and is refused. Testing for x, X, p
    // and P refuses hexadecimal forms such as "0x10", which strtod would accept.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)
        || text.find_first_of("xXpP") != std::string::npos)
        return refuse();
    // max is always included. With minIncluded false, exactly min is refused: "0" fails for
    // kSecondsRange while "0.001" passes.
    if (v > range.max || v < range.min || (!range.minIncluded && v == range.min))
        return refuse();
    *out = v == 0.0 ? 0.0 : v;  // no "-0"
    return true;
}

bool CommandLine::next()
{
    // The index stops at the last argument, and after a failure the walk ends, so the caller's
    // loop exits with error() set.
    if (failed() || m_index + 1 >= m_argc)
        return false;
    ++m_index;
    return true;
}

bool CommandLine::isHelp() const
{
    return !failed() && (std::strcmp(current(), "--help") == 0 || std::strcmp(current(), "-h") == 0);
}

const char* CommandLine::match(const char* name) const
{
    // Index 0 is the command's own name, so nothing matches before the first next().
    if (failed() || m_index == 0)
        return nullptr;
    const size_t len = std::strlen(name);
    const char* arg = current();
    // The name must be followed by the end of the argument or by '=': "--json" and "--json=x"
    // match "--json", but "--jsonl" does not.
    if (std::strncmp(arg, name, len) != 0)
        return nullptr;
    if (arg[len] == '\0')
        return arg + len;
    if (arg[len] == '=')
        return arg + len + 1;
    return nullptr;
}

bool CommandLine::flag(const char* name)
{
    const char* rest = match(name);
    if (!rest)
        return false;
    // rest[-1] is '=' only for the "name=value" form. For a bare "name" it is the name's own last
    // character.
    if (rest[-1] == '=') {
        fail(std::string(name) + " takes no value");
        return false;
    }
    return true;
}

bool CommandLine::value(const char* name, std::string* out)
{
    const char* rest = match(name);
    if (!rest)
        return false;
    // The inline form is tried first. Otherwise the following argument is taken as the value
    // whatever it looks like, so "--input --json" reads "--json" as the value.
    if (rest[-1] == '=') {
        *out = rest;
    } else if (m_index + 1 < m_argc) {
        *out = m_argv[++m_index];
    } else {
        // At the last argument there is no value left, so out is cleared and the empty check below
        // reports the mistake. "--device=" ends up there too.
        out->clear();
    }
    if (out->empty()) {
        fail(std::string(name) + " needs a value");
        return false;
    }
    return true;
}

bool CommandLine::number(const char* name, const NumberRange& range, double* out)
{
    std::string text;
    if (!value(name, &text))
        return false;
    std::string why;
    // The message joins the option's name and parseNumber's sentence: "--after takes a number of
    // seconds from 0 to 3600, not 'abc'".
    if (!parseNumber(text, range, out, &why)) {
        fail(std::string(name) + " takes " + why);
        return false;
    }
    return true;
}

bool CommandLine::looksLikeOption() const
{
    const char* arg = current();
    // A lone "-" is a word, not an option.
    if (arg[0] != '-' || arg[1] == '\0')
        return false;
    // "-5" and "-.5" are negative numbers, refused by their own range check.
    return !(std::isdigit(static_cast<unsigned char>(arg[1])) || arg[1] == '.');
}

void CommandLine::fail(const std::string& message)
{
    // Only the first message is kept, and later calls leave it as it is.
    if (m_error.empty())
        m_error = message;
}

int usageError(const char* command, const std::string& message)
{
    // For the top-level command the hint is the program name followed by "--help". For "analyze"
    // the sub-command is inserted after a space.
    std::fprintf(stderr, "%s: %s (see tavrin-tuner%s%s --help)\n", command, message.c_str(),
                 std::strcmp(command, "tavrin-tuner") == 0 ? "" : " ",
                 std::strcmp(command, "tavrin-tuner") == 0 ? "" : command);
    return kExitUsage;
}

bool outputFailed() { return std::ferror(stdout) != 0; }

bool finishOutput(const char* command)
{
    // errno is cleared so that a nonzero value afterwards names the cause of this flush. When it
    // stays 0, the generic "write error" is printed.
    errno = 0;
    // ferror also reports a failure from an earlier write, one that the flush itself did not
    // repeat.
    const bool ok = std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!ok) {
        const int code = errno;
        std::fprintf(stderr, "%s: cannot write the output: %s\n", command,
                     code != 0 ? std::strerror(code) : "write error");
    }
    return ok;
}
