// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a short report when the process dies of a fatal signal or an uncaught exception.
#pragma once

#include <QString>

class AnalyticsRecorder;

// install() prepares everything the handlers need (the report path, an
// alternate signal stack, the unwinder) so that the signal path makes only
// async-signal-safe calls. A report "crash-<pid>-<start>.txt" holds:
//   reason: signal SIGSEGV (11)      or   reason: uncaught exception std::runtime_error: boom
//   time: <unix seconds>
//   pid: <pid>
//   handler frames: <how many frames at the top belong to the capture itself>
//   backtrace:
//   <one frame per line>
// After writing, the process still dies the way it would have (same signal).
//
// On the next start collectPending() records each report found as the event
// "crash" (label: the reason; parameters "reason", "time" as ISO 8601 UTC and
// "frames": the first frames below the capture's own, so the crash site
// comes first) and moves it to the "archive" subfolder, which
// keeps the newest maxArchived reports.
class CrashCapture
{
public:
    static constexpr int maxArchived = 10;
    static constexpr int reportedFrames = 6;

    // Installs the handlers for SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL and
    // std::terminate. Returns false when the directory cannot be created.
    static bool install(const QString &directory);

    // The report this process would write (empty before install()).
    static QString reportPath();

    // Records and archives the reports in directory; returns how many.
    static int collectPending(AnalyticsRecorder &recorder, const QString &directory);
};
