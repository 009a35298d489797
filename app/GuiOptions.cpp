// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiOptions.h"

#include "CommandLine.h"

#include <QUrl>

#include <cstdio>
#include <cstring>

namespace {

// The --a4 range is checked by number(), and whole Hz separately below. kTapRange excludes 0:
// "--tap-strings 0" is refused, while leaving the option out keeps the default 0.
constexpr NumberRange kA4Range{430.0, 450.0, true, "a reference pitch in whole Hz"};
constexpr NumberRange kTapRange{0.0, 3600.0, false, "a number of seconds"};

} // namespace

QString checkPackageServer(const QString& text, std::string* error)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) {
        *error = "the package server must be an http or https address such as http://127.0.0.1:8080, not '"
            + text.toStdString() + "'";
        return QString();
    }
    QString address = url.toString(QUrl::FullyEncoded);
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

bool parseGuiOptions(int argc, char** argv, GuiOptions* options, std::string* error)
{
    CommandLine args(argc, argv);
    std::string value;
    // Each branch tests the current argument, and a test that matches consumes it along with its
    // value. After any failure, next() returns false and the loop ends.
    while (args.next()) {
        // Help returns at once, before later arguments are read, so "--help --bogus" still shows
        // the help.
        if (args.isHelp() || std::strcmp(args.current(), "--help-window") == 0) {
            options->help = true;
            return true;
        }
        if (args.value("--device", &value)) {
            options->form = parseDeviceForm(QString::fromStdString(value));
            // An empty optional means the word named no known form.
            if (!options->form)
                args.fail("--device takes phone, tall or tablet, not '" + value + "'");
        } else if (args.value("--input-type", &value)) {
            if (!parseInputType(QString::fromStdString(value), &options->inputType))
                args.fail("--input-type takes mic, instrument or auto, not '" + value + "'");
        } else if (args.value("--input", &value)) {
            options->input = QString::fromLocal8Bit(value.c_str());
        } else if (args.value("--screenshot", &value)) {
            options->screenshot = QString::fromLocal8Bit(value.c_str());
        } else if (args.number("--after", kAfterRange, &options->afterSeconds)) {
            // range-checked by number()
        } else if (args.value("--tracker", &value)) {
            if (value == "precise" || value == "classic")
                options->preciseReadings = value == "precise";
            else
                args.fail("--tracker takes precise or classic, not '" + value + "'");
        } else if (double a4 = 0.0; args.number("--a4", kA4Range, &a4)) {
            // Truncating to int and comparing finds fractions: 440.5 becomes 440, differs, and is
            // refused, while 440.0 passes.
            if (a4 != static_cast<double>(static_cast<int>(a4))) {
                char text[32];
                std::snprintf(text, sizeof text, "%g", a4);
                args.fail(std::string("--a4 takes whole Hz from 430 to 450, not ") + text);
            }
            options->a4 = static_cast<int>(a4);
        } else if (args.number("--tap-strings", kTapRange, &options->tapSeconds)) {
            // range-checked by number()
        } else if (args.value("--package-server", &value)) {
            std::string why;
            options->packageServer = checkPackageServer(QString::fromStdString(value), &why);
            if (options->packageServer.isEmpty())
                args.fail("--package-server: " + why);
        } else if (args.flag("--dump-state")) {
            options->dumpState = true;
        } else if (args.value("--show", &value)) {
            static const char* const kScreens[] = {"presets", "custom", "custom-edit", "editor", "strings",
                                                   "favorites", "picker", "about", "share", "follow"};
            bool known = false;
            // The word is compared against every known screen name in turn.
            for (const char* screen : kScreens)
                known = known || value == screen;
            if (!known)
                args.fail("--show takes presets, custom, custom-edit, editor, strings, favorites, picker, about, "
                          "share or follow, not '" + value + "'");
            options->show = QString::fromStdString(value);
        } else if (args.value("--subscribe-key", &value)) {
            options->subscribeKey = QString::fromStdString(value);
        } else if (args.value("--subscribe-list", &value)) {
            options->subscribeList = QString::fromStdString(value);
        } else if (args.value("--subscribe-host", &value)) {
            options->subscribeHost = QString::fromStdString(value);
        } else if (args.value("--subscribe-send", &value)) {
            options->subscribeSend = QString::fromStdString(value);
        } else if (!args.failed()) {
            args.fail(std::string(args.looksLikeOption() ? "unknown option '" : "unexpected argument '")
                      + args.current() + "'");
        }
    }
    // This cross-check runs after the loop because the two options may come in either order.
    if (!args.failed() && !options->subscribeSend.isEmpty() && options->show != QLatin1String("follow"))
        args.fail("--subscribe-send needs --show follow");
    if (args.failed()) {
        *error = args.error();
        return false;
    }
    return true;
}
