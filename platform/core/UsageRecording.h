// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up wiring of usage recording: the local file, crash capture, last run's crashes.
#pragma once

#include <QString>

#include <memory>

class JsonLinesSink;

// Call once at start-up, when the home directory is known:
//  - the shared recorder takes the user's setting (TAVRIN_ANALYTICS=0 still wins)
//    and gains a JsonLinesSink writing "analytics.jsonl" in homeDirectory;
//  - crash reports left by an earlier run in "<homeDirectory>/Crashes" are
//    recorded as "crash" events and archived;
//  - crash capture is installed for this run, writing to the same folder.
// Reports are written even while recording is off (they are local
// diagnostics); they are then archived without an event.
// Returns the sink so that an orderly shutdown can flush it.
std::shared_ptr<JsonLinesSink> startUsageRecording(const QString &homeDirectory, bool recordingEnabled = true);

// "<homeDirectory>/Crashes"
QString crashReportDirectory(const QString &homeDirectory);
