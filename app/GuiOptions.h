// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner window's command-line options, read and checked before Qt starts: Qt never sees
// them (nor takes "--device=..." or any other for one of its own), and every value is checked
// here. --home is taken earlier, by AppHome.
#pragma once

#include "DeviceLayout.h"
#include "InputRoute.h"

#include <QString>

#include <optional>
#include <string>

struct GuiOptions {
    bool help = false;                 // --help, -h, --help-window
    std::optional<DeviceForm> form;    // --device phone|tall|tablet
    QString input;                     // --input FILE
    InputType inputType = InputType::Auto;  // --input-type mic|instrument|auto
    QString screenshot;                // --screenshot PATH
    double afterSeconds = 2.0;         // --after SECONDS, 0 to 3600
    bool dumpState = false;            // --dump-state
    std::optional<bool> preciseReadings;  // --tracker precise|classic; unset: the preference
    std::optional<int> a4;             // --a4 HZ, whole Hz 430..450; unset: the preference
    QString show;                      // --show presets|...|picker, about|share|follow
    double tapSeconds = 0.0;           // --tap-strings SECONDS: taps the strings in turn (0: never)
    // The mailing-list subscription: --subscribe-key, --subscribe-list, --subscribe-host
    // (checked when the window starts; the environment and the defaults store fill the rest).
    QString subscribeKey;
    QString subscribeList;
    QString subscribeHost;
    QString subscribeSend;             // --subscribe-send ADDRESS: with --show follow, send it
    QString packageServer;             // --package-server URL (http or https); empty: not given
};

// The package server's address as given (--package-server, TAVRIN_PACKAGE_SERVER or the
// "packageServer" preference): an http or https URL with a host and nothing after its path,
// returned without a trailing "/". Empty, with *error set, for anything else.
QString checkPackageServer(const QString& text, std::string* error);

// Reads argv (argv[0] the program). False, with *error set to one sentence, on a usage error.
bool parseGuiOptions(int argc, char** argv, GuiOptions* options, std::string* error);
