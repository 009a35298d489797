// SPDX-License-Identifier: GPL-3.0-or-later
// Real crashes in a child process, then the next start collects the reports.
#include "AnalyticsRecorder.h"
#include "CrashCapture.h"
#include "JsonLinesSink.h"
#include "UsageRecording.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// Sink that appends every record it is given, so a test can read back what the recorder passed on.
struct CollectingSink : AnalyticsSink
{
    QList<AnalyticsRecord> records;
    void record(const AnalyticsRecord &record) override { records << record; }
};

// Pending reports are the crash-*.txt files directly in dir, sorted by name; a directory that does
// not exist gives an empty list.
QStringList reportsIn(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("crash-*.txt")}, QDir::Files, QDir::Name);
}

} // namespace

class TestCrashCapture : public QObject
{
    Q_OBJECT

private slots:
    void childCrashIsReportedOnNextStart_data();
    void childCrashIsReportedOnNextStart();
    void normalExitLeavesNoReport();
    void archiveKeepsNewestReports();
    void startUpRecordsLastRunsCrashInTheFile();
};

// Each row names the helper's crash mode, the signal the child must die of, the text that follows
// "reason: " on the report's first line, a text expected in the backtrace and, optionally, what
// the event's first frame must contain.
void TestCrashCapture::childCrashIsReportedOnNextStart_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("frame");       // somewhere in the backtrace
    QTest::addColumn<QString>("crashSite");   // the event's first frame (empty: not checked)

    QTest::addRow("segmentation fault") << "segv" << SIGSEGV << "signal SIGSEGV (11)" << "helperCrashBySegv"
                                          << "helperCrashBySegv";
    // The abort() that follows the report must not overwrite it.
    QTest::addRow("uncaught exception")
        << "throw" << SIGABRT << "uncaught exception std::runtime_error: boom second line" << "helperCrashByThrow"
        << "helperCrashByThrow";
    // A call to abort() is the last instruction of its caller, whose return
    // address then lies past its end; the library's own frame is named.
    QTest::addRow("abort") << "abort" << SIGABRT << "signal SIGABRT (6)" << "(abort+" << "";
}

// The helper really crashes, this process reads the one report it left, then collects it as the
// next start would and checks that it is reported once and then archived.
void TestCrashCapture::childCrashIsReportedOnNextStart()
{
    QFETCH(QString, mode);
    QFETCH(int, signal);
    QFETCH(QString, reason);
    QFETCH(QString, frame);
    QFETCH(QString, crashSite);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The report folder is not created here; the helper's capture must create it.
    const QString crashDir = home.filePath(QStringLiteral("Crashes"));

    QProcess child;
    child.setWorkingDirectory(home.path());
    // The helper gets the report folder and the crash mode as its two arguments.
    child.start(QStringLiteral(CRASH_HELPER_PATH), {crashDir, mode});
    QVERIFY(child.waitForFinished(30000));
    // The process still dies of the signal, as it would without capture.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    // The test expects a crash exit to carry the killing signal's number as the exit code, e.g. 11
    // for the segmentation fault row.
    QCOMPARE(child.exitCode(), signal);

    const QStringList pending = reportsIn(crashDir);
    // Exactly one report per crash, so a second write during the same crash must not leave another
    // file.
    QCOMPARE(pending.size(), 1);
    QFile report(QDir(crashDir).filePath(pending.first()));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    report.close();
    // For the segv row the text must begin "reason: signal SIGSEGV (11)" followed by a newline,
    // with a "backtrace:" section further on.
    QVERIFY2(text.startsWith(QStringLiteral("reason: ") + reason + QLatin1Char('\n')), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\nbacktrace:\n")), qPrintable(text));
    QVERIFY2(text.contains(frame), qPrintable(text));

    AnalyticsRecorder recorder;
    auto sink = std::make_shared<CollectingSink>();
    recorder.addSink(sink);
    // The return value counts the reports turned into events: one pending file gives 1.
    QCOMPARE(CrashCapture::collectPending(recorder, crashDir), 1);
    QCOMPARE(sink->records.size(), 1);
    const AnalyticsRecord &event = sink->records.first();
    QCOMPARE(event.name, QStringLiteral("crash"));
    QCOMPARE(event.label, reason);
    QCOMPARE(event.params.value(QStringLiteral("reason")).toString(), reason);
    // The time parameter must parse as an ISO date; an hour's margin either way tolerates clock
    // and time zone differences without pinning the exact crash time.
    const QDateTime when = QDateTime::fromString(event.params.value(QStringLiteral("time")).toString(), Qt::ISODate);
    QVERIFY(when.isValid());
    QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTimeUtc())) < 3600);
    const QStringList frames = event.params.value(QStringLiteral("frames")).toString().split(QLatin1Char('\n'));
    // The frames parameter holds newline-separated frames, capped at reportedFrames entries.
    QVERIFY(!frames.isEmpty() && frames.size() <= CrashCapture::reportedFrames);
    // The abort row leaves crashSite empty, so only the segv and throw rows check the first frame.
    if (!crashSite.isEmpty())
        QVERIFY2(frames.first().contains(crashSite), qPrintable(frames.join(QLatin1Char('\n'))));

    // Reported once: the report moved to the archive.
    QVERIFY(reportsIn(crashDir).isEmpty());
    // The archive subfolder now holds the same file name that was pending.
    QCOMPARE(reportsIn(QDir(crashDir).filePath(QStringLiteral("archive"))), pending);
    // A second collection finds nothing and adds no record.
    QCOMPARE(CrashCapture::collectPending(recorder, crashDir), 0);
    QCOMPARE(sink->records.size(), 1);
}

void TestCrashCapture::normalExitLeavesNoReport()
{
    QTemporaryDir home;
    const QString crashDir = home.filePath(QStringLiteral("Crashes"));
    QProcess child;
    child.start(QStringLiteral(CRASH_HELPER_PATH), {crashDir, QStringLiteral("exit")});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // The folder exists after a clean run, so the helper creates it when capture starts rather
    // than at a crash.
    QVERIFY(QDir(crashDir).exists());
    QVERIFY(reportsIn(crashDir).isEmpty());
}

// Writes maxArchived + 3 reports straight into a folder, one of them unreadable, collects them
// all, then checks that the archive keeps only the newest maxArchived by modification time.
void TestCrashCapture::archiveKeepsNewestReports()
{
    QTemporaryDir home;
    const QDir dir(home.path());
    const int written = CrashCapture::maxArchived + 3;
    for (int i = 0; i < written; ++i) {
        // Names run upward from crash-1-1000.txt, so name order matches write order.
        QFile f(dir.filePath(QStringLiteral("crash-1-%1.txt").arg(1000 + i)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One damaged report among them: no reason line, no backtrace.
        f.write(i == 0 ? QByteArray("garbage") : QByteArray("reason: signal SIGBUS (7)\ntime: 1700000000\n"));
        QVERIFY(f.flush());
        // Distinct modification times decide which archived ones are newest.
        QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(i - written), QFileDevice::FileModificationTime));
        f.close();
    }

    AnalyticsRecorder recorder;
    auto sink = std::make_shared<CollectingSink>();
    recorder.addSink(sink);
    // Every file, the damaged one included, yields one event.
    QCOMPARE(CrashCapture::collectPending(recorder, home.path()), written);
    // The damaged file sorts first by name, and with no reason line its record is labelled
    // "unknown".
    QCOMPARE(sink->records.first().label, QStringLiteral("unknown"));
    // The report's "time: " line in epoch seconds comes out as an ISO UTC string ending in Z.
    QCOMPARE(sink->records.last().params.value(QStringLiteral("time")).toString(),
             QStringLiteral("2023-11-14T22:13:20Z"));

    const QStringList archived = reportsIn(dir.filePath(QStringLiteral("archive")));
    QCOMPARE(archived.size(), CrashCapture::maxArchived);
    // The oldest file, the damaged one, is dropped from the archive while the newest stays.
    QVERIFY(!archived.contains(QStringLiteral("crash-1-1000.txt")));
    QVERIFY(archived.contains(QStringLiteral("crash-1-%1.txt").arg(1000 + written - 1)));
}

// Crashes the helper in the folder that crashReportDirectory gives for home, then runs start-up in
// this process and checks that the crash is the first line written to analytics.jsonl.
void TestCrashCapture::startUpRecordsLastRunsCrashInTheFile()
{
    QTemporaryDir home;
    QProcess child;
    child.start(QStringLiteral(CRASH_HELPER_PATH), {crashReportDirectory(home.path()), QStringLiteral("segv")});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // This process is "the next start".
    const std::shared_ptr<JsonLinesSink> sink = startUsageRecording(home.path());
    QVERIFY(sink);
    sink->flush();
    QFile file(QDir(home.path()).filePath(QStringLiteral("analytics.jsonl")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only the first line is read, so the crash must be the first record the sink wrote.
    const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
    QCOMPARE(line.value("name").toString(), QStringLiteral("crash"));
    QCOMPARE(line.value("label").toString(), QStringLiteral("signal SIGSEGV (11)"));
    QVERIFY(line.value("params").toObject().value("frames").toString().contains("helperCrashBySegv"));
    // Capture now covers this run, in the same folder.
    QCOMPARE(QFileInfo(CrashCapture::reportPath()).absolutePath(),
             QFileInfo(crashReportDirectory(home.path())).absoluteFilePath());
    // startUsageRecording attached its sink to the shared recorder, so it is cleared here to leave
    // no sink writing into this test's temporary folder.
    AnalyticsRecorder::shared().clearSinks();
}

QTEST_GUILESS_MAIN(TestCrashCapture)
#include "tst_crashcapture.moc"
