// SPDX-License-Identifier: GPL-3.0-or-later
// The QML load watch: a file whose object cannot be created is reported and remembered; a
// good file is not.
#include "QmlLoadWatch.h"

#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QtTest>

class TestQmlLoadWatch : public QObject {
    Q_OBJECT
private slots:
    void load_data();
    void load();
};

// One good file and three that fail at different stages: parsing, type lookup and module import.
void TestQmlLoadWatch::load_data()
{
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<bool>("fails");
    QTest::addRow("good file") << QByteArray("import QtQml\nQtObject { property int x: 1 }\n") << false;
    QTest::addRow("syntax error") << QByteArray("import QtQml\nQtObject { property int x: }\n") << true;
    QTest::addRow("unknown type") << QByteArray("import QtQml\nNoSuchType {}\n") << true;
    QTest::addRow("missing module") << QByteArray("import No.Such.Module\nQtObject {}\n") << true;
}

void TestQmlLoadWatch::load()
{
    QFETCH(QByteArray, qml);
    QFETCH(bool, fails);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Screen.qml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(qml);
    file.close();

    QmlLoadWatch watch;
    QQmlApplicationEngine engine;
    // The watch is attached before load(), so it sees the failure that load() reports.
    watch.watch(engine);
    if (fails) {
        // The warning text differs from row to row, so any warning is accepted; the critical
        // message must mention that the object could not be created.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("could not be created")));
    }
    engine.load(QUrl::fromLocalFile(path));
    QCOMPARE(watch.failed(), fails);
    // A failed load leaves the engine with no root objects, which matches what the watch reports.
    QCOMPARE(engine.rootObjects().isEmpty(), fails);
    // The remembered URL is compared in its string form.
    if (fails)
        QCOMPARE(watch.failedUrl(), QUrl::fromLocalFile(path).toString());
}

QTEST_GUILESS_MAIN(TestQmlLoadWatch)
#include "tst_qmlloadwatch.moc"
