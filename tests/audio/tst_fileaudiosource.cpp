// SPDX-License-Identifier: GPL-3.0-or-later
// The file source: a recorded note played to the listener in real time is named, with levels
// while it runs and none after; a file that does not decode is refused; the loop setting.
#include "FFTListener.h"
#include "FileAudioSource.h"
#include "WavFile.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

class TestFileAudioSource : public QObject {
    Q_OBJECT

private slots:
    void aRecordedNoteIsNamed()
    {
        FFTListener listener;  // outlives the source, also when a check below fails
        FileAudioSource source;
        QString error;
        QVERIFY2(source.load(QStringLiteral(TAVRIN_AUDIO_TEST_DATA "/a2-guitar.wav"), &error), qPrintable(error));
        QCOMPARE_LT(std::fabs(source.duration() - 3.0), 0.01);
        listener.setThread(172);
        listener.setTuningMode(3);
        listener.setAudioBackend(&source);
        QCOMPARE(listener.averagePower(), 0.0f);
        listener.listen();
        QVERIFY(listener.isListening());
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(listener.theFreq() - 110.0f) < 1.5f, 10000);
        QVERIFY(listener.averagePower() > 0.0f);
        QVERIFY(listener.peakPower() >= listener.averagePower());
        listener.stop();
        QVERIFY(!listener.isListening());
        QCOMPARE(listener.averagePower(), 0.0f);
        QCOMPARE(listener.peakPower(), 0.0f);
    }

    void unreadableFilesAreRefused()
    {
        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("empty.wav"));
        QVERIFY(writeWav(empty, {}));
        FileAudioSource source;
        FFTListener listener;
        QVERIFY(!source.start(listener));  // nothing loaded
        QString error;
        QVERIFY(!source.load(dir.filePath(QStringLiteral("missing.wav")), &error));
        QVERIFY2(error.contains(QStringLiteral("missing.wav")), qPrintable(error));
        error.clear();
        QVERIFY(!source.load(empty, &error));
        QVERIFY2(error.contains(QStringLiteral("empty.wav")), qPrintable(error));
        QVERIFY(!source.start(listener));
    }

    void loopOrPlayOnce_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::addRow("loop") << true;
        QTest::addRow("once") << false;
    }
    void loopOrPlayOnce()
    {
        QFETCH(bool, loop);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("short.wav"));
        QVERIFY(writeWav(path, std::vector<float>(4410, 0.1f)));  // 0.1 s
        // The listener outlives the source: the source's thread feeds it until the source stops.
        FFTListener listener;
        FileAudioSource source;
        QVERIFY(source.load(path, nullptr));
        source.setLoop(loop);
        QVERIFY(source.start(listener));
        QTest::qWait(500);
        QCOMPARE(source.isRunning(), loop);
        QCOMPARE(source.averagePower() > 0.0f, loop);
        source.stop();
        QVERIFY(!source.isRunning());
        QVERIFY(source.start(listener));  // and again after an end or a stop
        QVERIFY(source.isRunning());
    }
};

QTEST_GUILESS_MAIN(TestFileAudioSource)
#include "tst_fileaudiosource.moc"
