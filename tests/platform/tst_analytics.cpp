// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalyticsRecorder.h"
#include "JsonLinesSink.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>

namespace {

// Keeps every record handed to it, in order, so a test can inspect exactly what the recorder
// passed on: kind, name, label, parameters, time and duration.
struct CollectingSink : AnalyticsSink
{
    QList<AnalyticsRecord> records;
    void record(const AnalyticsRecord &record) override { records << record; }
};

// Reads a JSON Lines file back into objects. Empty pieces are skipped, such as the one after the
// final newline. A missing or unreadable file gives an empty list, and a line that is not valid
// JSON becomes an empty object rather than being dropped.
QList<QJsonObject> readLines(const QString &path)
{
    QFile file(path);
    QList<QJsonObject> out;
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.isEmpty())
            out << QJsonDocument::fromJson(line).object();
    }
    return out;
}

using Call = std::function<void(AnalyticsRecorder &)>;

} // namespace

// Needed so that QTest::addColumn<Call> and QFETCH can carry a std::function through a data row.
Q_DECLARE_METATYPE(Call)

class TestAnalytics : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();
    void timedDurations();
    void switchedOff_data();
    void switchedOff();
    void sharedInstanceCanBeReplaced();
    void jsonLinesFile();
    void unwritableDirectoryIsQuiet();
    void recordingNeverWaitsForTheFile();
    void fullFileIsMovedAside();
};

// Each row pairs one call on the recorder with the single record it must produce. A label given
// with a key is also stored as a parameter under that key ("url"); a label given alone is stored
// under "label".
void TestAnalytics::operations_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QVariantMap>("params");

    QTest::addRow("event") << Call([](AnalyticsRecorder &r) { r.event("HomePage_Enter"); })
                           << "event" << "HomePage_Enter" << "" << QVariantMap{};
    QTest::addRow("label doubles as parameter")
        << Call([](AnalyticsRecorder &r) { r.event("NotifAD_Click_URL", "https://x.example", "url"); })
        << "event" << "NotifAD_Click_URL" << "https://x.example" << QVariantMap{{"url", "https://x.example"}};
    QTest::addRow("label with default key")
        << Call([](AnalyticsRecorder &r) { r.event("Something", "v"); })
        << "event" << "Something" << "v" << QVariantMap{{"label", "v"}};
    QTest::addRow("parameters") << Call([](AnalyticsRecorder &r) { r.event("E", QVariantMap{{"n", 3}}); })
                                << "event" << "E" << "" << QVariantMap{{"n", 3}};
    QTest::addRow("label and typed parameters")
        << Call([](AnalyticsRecorder &r) { r.event("Tab_Set", "2", QVariantMap{{"tab", 2}}); })
        << "event" << "Tab_Set" << "2" << QVariantMap{{"tab", 2}};
    QTest::addRow("page view") << Call([](AnalyticsRecorder &r) { r.pageView(); })
                               << "pageview" << "" << "" << QVariantMap{};
    QTest::addRow("container page")
        << Call([](AnalyticsRecorder &r) { r.trackPageViews("QELTuningController", 1); })
        << "pageview" << "QELTuningController" << "" << QVariantMap{{"index", 1}};
    QTest::addRow("session") << Call([](AnalyticsRecorder &r) { r.startSession("local", {{"policy", 0}}); })
                             << "session" << "local" << "" << QVariantMap{{"policy", 0}};
}

void TestAnalytics::operations()
{
    QFETCH(Call, call);
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QVariantMap, params);

    AnalyticsRecorder recorder;
    // Switched on explicitly because the switchedOff rows show that a recorder can be off.
    recorder.setEnabled(true);
    // Every record reaches every sink.
    auto first = std::make_shared<CollectingSink>();
    auto second = std::make_shared<CollectingSink>();
    recorder.addSink(first);
    recorder.addSink(second);
    call(recorder);
    // The same record must reach both sinks, so adding a second sink does not split the records
    // between them.
    for (const auto &sink : {first, second}) {
        QCOMPARE(sink->records.size(), 1);
        const AnalyticsRecord &r = sink->records.first();
        QCOMPARE(AnalyticsRecord::kindName(r.kind), kind);
        QCOMPARE(r.name, name);
        QCOMPARE(r.label, label);
        QCOMPARE(r.params, params);
        // Untimed records carry no duration at all, not a zero duration.
        QVERIFY(!r.durationSeconds);
        // The record is stamped with the current UTC time; the one-minute margin leaves room for a
        // slow machine.
        QVERIFY(qAbs(r.time.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    }
}

void TestAnalytics::timedDurations()
{
    AnalyticsRecorder recorder;
    auto sink = std::make_shared<CollectingSink>();
    recorder.addSink(sink);
    qint64 now = 10'000;
    // The injected clock counts milliseconds: the durations below are these differences divided by
    // 1000.
    recorder.setClock([&now] { return now; });

    recorder.beginPageVisit("HomePage");
    recorder.beginTimedEvent("NotifView_Show", "17", {{"hash", 17}});
    now += 500;
    // Timed events are told apart by name and label together. Trace: "17" begins at 10000 and "-4"
    // at 10500. "17" ends at 11500, giving 1.5. The HomePage visit, begun at 10000, also ends at
    // 11500, giving 1.5. "-4" ends at 11750, giving 1.25.
    recorder.beginTimedEvent("NotifView_Show", "-4", {{"hash", -4}});  // another overlay, timed apart
    now += 1000;
    recorder.endTimedEvent("NotifView_Show", "17", {{"hash", 17}});
    recorder.endPageVisit("HomePage");
    now += 250;
    recorder.endTimedEvent("NotifView_Show", "-4", {{"hash", -4}});
    // An end with no open begin still yields an "end" record, but without a duration; the same
    // holds for a page visit ended through endTimedEvent.
    recorder.endTimedEvent("NotifView_Show", "17");  // already ended: no duration
    recorder.endTimedEvent("HomePage");              // a page visit is not a timed event

    QList<std::optional<double>> durations;
    QStringList kinds;
    for (const auto &r : std::as_const(sink->records)) {
        kinds << AnalyticsRecord::kindName(r.kind);
        durations << r.durationSeconds;
    }
    QCOMPARE(kinds, QStringList({"page_begin", "begin", "begin", "end", "page_end", "end", "end", "end"}));
    // mid(3) skips the page_begin record and the two begin records, which never carry durations.
    QCOMPARE(durations.mid(3), (QList<std::optional<double>>{1.5, 1.5, 1.25, std::nullopt, std::nullopt}));
    // The end record carries the parameters passed to the end call.
    QCOMPARE(sink->records.at(3).params, (QVariantMap{{"hash", 17}}));

    // A second begin restarts the clock.
    recorder.beginPageVisit("AboutPage_Read");
    now += 3000;
    // Restarting at this point means the duration is counted from here: 100 ms, so 0.1 rather than
    // 3.1.
    recorder.beginPageVisit("AboutPage_Read");
    now += 100;
    recorder.endPageVisit("AboutPage_Read");
    QCOMPARE(sink->records.last().durationSeconds, std::optional<double>(0.1));
}

void TestAnalytics::switchedOff_data()
{
    QTest::addColumn<QByteArray>("env");
    QTest::addColumn<bool>("setting");
    QTest::addColumn<bool>("enabled");
    // A null QByteArray stands for the variable being unset, which is different from an empty
    // value.
    QTest::addRow("on") << QByteArray() << true << true;
    QTest::addRow("setting off") << QByteArray() << false << false;
    QTest::addRow("environment off wins") << QByteArray("0") << true << false;
    QTest::addRow("environment on") << QByteArray("1") << true << true;
}

void TestAnalytics::switchedOff()
{
    QFETCH(QByteArray, env);
    QFETCH(bool, setting);
    QFETCH(bool, enabled);

    if (env.isNull())
        qunsetenv("TAVRIN_ANALYTICS");
    else
        qputenv("TAVRIN_ANALYTICS", env);
    AnalyticsRecorder recorder;
    // The variable is unset right after construction, yet the "environment off wins" row still
    // expects the recorder to stay off. The recorder therefore takes the environment into account
    // when it is built, and setEnabled cannot override a "0".
    qunsetenv("TAVRIN_ANALYTICS");
    auto sink = std::make_shared<CollectingSink>();
    recorder.addSink(sink);
    qint64 now = 0;
    recorder.setClock([&now] { return now; });

    recorder.setEnabled(setting);
    QCOMPARE(recorder.isEnabled(), enabled);
    recorder.event("E");
    recorder.beginTimedEvent("T");
    recorder.pageView();
    // When recording is on, each of the three calls yields exactly one record, including the begin
    // of the timed event.
    QCOMPARE(sink->records.size(), enabled ? 3 : 0);

    // A timed event begun while off has no duration once recording is back on.
    recorder.setEnabled(true);
    now = 2000;
    recorder.endTimedEvent("T");
    // With the environment set to "0", recording is still off here, so nothing is checked.
    // Otherwise the end at 2000 ms has a duration only if the begin was recorded while recording
    // was on.
    if (recorder.isEnabled())
        QCOMPARE(sink->records.last().durationSeconds.has_value(), enabled);
}

void TestAnalytics::sharedInstanceCanBeReplaced()
{
    AnalyticsRecorder &builtIn = AnalyticsRecorder::shared();
    QCOMPARE(&AnalyticsRecorder::shared(), &builtIn);
    AnalyticsRecorder injected;
    AnalyticsRecorder::setShared(&injected);
    QCOMPARE(&AnalyticsRecorder::shared(), &injected);
    // Passing null to setShared restores the built-in instance, and that instance keeps its
    // address throughout.
    AnalyticsRecorder::setShared(nullptr);
    QCOMPARE(&AnalyticsRecorder::shared(), &builtIn);
}

void TestAnalytics::jsonLinesFile()
{
    QTemporaryDir home;
    // The sink creates this nested path itself when it first writes.
    const QString dir = home.filePath(QStringLiteral("Analytics/deeper"));  // created on demand
    auto sink = std::make_shared<JsonLinesSink>(dir);
    AnalyticsRecorder recorder;
    recorder.addSink(sink);
    qint64 now = 0;
    recorder.setClock([&now] { return now; });

    recorder.event("HomePage_Enter");
    recorder.event("TuningMode_Set", "Standard \"E\"\n", "desc");
    recorder.beginPageVisit("HomePage");
    now = 2500;
    recorder.endPageVisit("HomePage");
    // The file is written apart from the recording calls, as recordingNeverWaitsForTheFile shows,
    // so it is flushed before it is read.
    sink->flush();

    QCOMPARE(sink->filePath(), QDir(dir).filePath(QStringLiteral("analytics.jsonl")));
    const QList<QJsonObject> lines = readLines(sink->filePath());
    // There are four lines: two events, then page_begin and page_end.
    QCOMPARE(lines.size(), 4);
    // A plain event has only these three keys: an empty label, empty parameters and a missing
    // duration are all left out. QJsonObject lists its keys in sorted order.
    QCOMPARE(lines[0].keys(), QStringList({"kind", "name", "ts"}));
    QCOMPARE(lines[0].value("kind").toString(), QStringLiteral("event"));
    QCOMPARE(lines[0].value("name").toString(), QStringLiteral("HomePage_Enter"));
    const QDateTime ts = QDateTime::fromString(lines[0].value("ts").toString(), Qt::ISODateWithMs);
    QVERIFY(ts.isValid());
    QCOMPARE(ts.timeSpec(), Qt::UTC);
    // Quotes and newlines in a label survive as JSON, one record per line.
    QCOMPARE(lines[1].value("label").toString(), QStringLiteral("Standard \"E\"\n"));
    QCOMPARE(lines[1].value("params").toObject().value("desc").toString(), QStringLiteral("Standard \"E\"\n"));
    QCOMPARE(lines[3].value("kind").toString(), QStringLiteral("page_end"));
    // 2500 ms on the injected clock are written as 2.5 seconds.
    QCOMPARE(lines[3].value("duration").toDouble(), 2.5);

    // A second sink on the same file appends; nothing is lost on destruction.
    sink.reset();
    // Resetting the test's pointer alone does not end the sink, because the recorder still holds
    // it; clearSinks releases the recorder's copy as well.
    recorder.clearSinks();
    {
        auto again = std::make_shared<JsonLinesSink>(dir);
        recorder.addSink(again);
        recorder.event("Input_Plugin");
        // With no flush, the record must still reach the file when the sink is destroyed at the
        // end of this block. The file then holds 4 + 1 = 5 lines, with the new line appended after
        // the earlier ones.
        recorder.clearSinks();
    }
    const QList<QJsonObject> after = readLines(QDir(dir).filePath(QStringLiteral("analytics.jsonl")));
    QCOMPARE(after.size(), 5);
    QCOMPARE(after.last().value("name").toString(), QStringLiteral("Input_Plugin"));
}

void TestAnalytics::unwritableDirectoryIsQuiet()
{
    QTemporaryDir home;
    QFile blocker(home.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A directory below a regular file can never be created.
    auto sink = std::make_shared<JsonLinesSink>(home.filePath(QStringLiteral("file/Analytics")));
    AnalyticsRecorder recorder;
    auto alongside = std::make_shared<CollectingSink>();
    recorder.addSink(sink);
    recorder.addSink(alongside);
    // The test expects a warning matching this pattern and keeps it out of the output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("records are dropped")));
    for (int i = 0; i < 100; ++i)
        recorder.event("Tab_Set", QString::number(i), QVariantMap{{"tab", i}});
    sink->flush();
    QVERIFY(!QFile::exists(sink->filePath()));
    // The failing sink takes nothing away from the others.
    QCOMPARE(alongside->records.size(), 100);
}

void TestAnalytics::recordingNeverWaitsForTheFile()
{
    // A named pipe with no reader: opening it for writing blocks until a reader
    // comes. If recording waited for the file, this test would hang.
    QTemporaryDir home;
    const QByteArray fifo = QFile::encodeName(home.filePath(QStringLiteral("analytics.jsonl")));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    auto sink = std::make_shared<JsonLinesSink>(home.path());
    AnalyticsRecorder recorder;
    recorder.addSink(sink);
    // Give the writer time to get stuck on the pipe before the flood.
    recorder.event("First");
    QThread::msleep(200);
    // Three times the queue's capacity is added while the writer is still blocked opening the
    // pipe, so the queue overflows.
    for (int i = 0; i < 3 * int(JsonLinesSink::maxQueuedRecords); ++i)
        recorder.event("HomePage_Enter");

    // Now let the writer through: a reader drains the pipe until the sink
    // closes it.
    QByteArray received;
    // Opening the read end releases the writer's blocked open. The reader then reads until end of
    // file, which comes only when the sink closes its write end.
    std::thread reader([&] {
        const int fd = ::open(fifo.constData(), O_RDONLY);
        if (fd < 0)
            return;
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            received.append(buffer, n);
        ::close(fd);
    });
    // The order matters: flush, then clear the recorder's reference, then drop the test's own.
    // Only after the last of these is the sink destroyed and the pipe closed, so that the join can
    // return.
    sink->flush();
    recorder.clearSinks();
    sink.reset();
    reader.join();

    // The queue is bounded: while the file stalled, at most maxQueuedRecords
    // waited behind the batch the writer held.
    const qsizetype lines = received.count('\n');
    const auto bound = qsizetype(JsonLinesSink::maxQueuedRecords);
    QVERIFY2(lines >= bound && lines <= 2 * bound, qPrintable(QString::number(lines)));
    // The data starts with a whole record, not a fragment of one.
    QVERIFY(received.startsWith("{"));
}

void TestAnalytics::fullFileIsMovedAside()
{
    QTemporaryDir home;
    // Going by the checks that follow, 200 is the size in bytes beyond which the file is moved
    // aside to analytics.1.jsonl.
    auto sink = std::make_shared<JsonLinesSink>(home.path(), 200);
    AnalyticsRecorder recorder;
    recorder.addSink(sink);
    for (int i = 0; i < 6; ++i) {
        recorder.event("Favorite_Add", QStringLiteral("Tuning %1").arg(i), "favorite");
        // Flushing after each event means the size is checked one record at a time.
        sink->flush();
    }
    const QList<QJsonObject> current = readLines(home.filePath(QStringLiteral("analytics.jsonl")));
    const QList<QJsonObject> older = readLines(home.filePath(QStringLiteral("analytics.1.jsonl")));
    QVERIFY(!older.isEmpty());
    // Moving the full file aside keeps the current file small, here under twice the limit.
    QVERIFY(QFileInfo(home.filePath(QStringLiteral("analytics.jsonl"))).size() < 400);
    QCOMPARE(current.last().value("label").toString(), QStringLiteral("Tuning 5"));
}

// No GUI is involved, so a core application is enough to run these tests.
QTEST_GUILESS_MAIN(TestAnalytics)
#include "tst_analytics.moc"
