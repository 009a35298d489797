// SPDX-License-Identifier: GPL-3.0-or-later
#include "UsageRecording.h"

#include "AnalyticsRecorder.h"
#include "CrashCapture.h"
#include "JsonLinesSink.h"

#include <QDir>

QString crashReportDirectory(const QString &homeDirectory)
{
    return QDir(homeDirectory).filePath(QStringLiteral("Crashes"));
}

std::shared_ptr<JsonLinesSink> startUsageRecording(const QString &homeDirectory, bool recordingEnabled)
{
    AnalyticsRecorder &recorder = AnalyticsRecorder::shared();
    recorder.setEnabled(recordingEnabled);
    auto sink = std::make_shared<JsonLinesSink>(homeDirectory);
    // The sink is added before collecting, so the "crash" events from the previous run reach the
    // file.
    recorder.addSink(sink);

    const QString crashes = crashReportDirectory(homeDirectory);
    // Collection runs before this run's capture is installed in the same folder.
    CrashCapture::collectPending(recorder, crashes);
    CrashCapture::install(crashes);
    return sink;
}
