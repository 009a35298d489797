// SPDX-License-Identifier: GPL-3.0-or-later
#include "UrlOpener.h"

#include <QtTest>

class TestUrlOpener : public QObject
{
    Q_OBJECT

private slots:
    void jumpLink_data();
    void jumpLink();
    void desktopOpenerRefusesWhatItCannotHandle_data();
    void desktopOpenerRefusesWhatItCannotHandle();
    void mailtoEncodesTexts();
};

// Each row gives a jump value with candidates joined by "|", the links the recording opener
// reports as openable, and which links it must be asked about and which it must open.
void TestUrlOpener::jumpLink_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("openable");  // links the stand-in accepts
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("opened");

    const QString store = QStringLiteral("itms-apps://itunes.example/app/1");
    const QString market = QStringLiteral("market://details?id=tuner");
    const QString web = QStringLiteral("https://tavrin.example/tuner");

    // An http(s) link is opened at once, without asking canOpenUrl first.
    QTest::addRow("http opens without asking")
        << web << QStringList{web} << QStringList{} << QStringList{web};
    QTest::addRow("http not openable fails quietly")
        << web << QStringList{} << QStringList{} << QStringList{};
    // Candidates are tried in order until one opens: the store link is refused, the web link
    // opens, and the market link is never asked about.
    QTest::addRow("second of three opens, third untried")
        << store + "|" + web + "|" + market << QStringList{web, market}
        << QStringList{store, web} << QStringList{web};
    QTest::addRow("single non-http candidate")
        << store << QStringList{store} << QStringList{store} << QStringList{store};
    QTest::addRow("none openable")
        << store + "|" + market << QStringList{} << QStringList{store, market} << QStringList{};
    // The unparsable candidate is skipped before asking, even though the opener would accept it.
    QTest::addRow("invalid candidate is skipped")
        << "not a url|" + market << QStringList{market, "not a url"} << QStringList{market} << QStringList{market};
    // An empty value asks nothing, opens nothing and returns false.
    QTest::addRow("empty value") << QString() << QStringList{} << QStringList{} << QStringList{};
}

// openJumpLink returns true exactly when some link was opened; the opener records every link asked
// about and every link opened.
void TestUrlOpener::jumpLink()
{
    QFETCH(QString, value);
    QFETCH(QStringList, openable);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, opened);

    RecordingUrlOpener opener;
    // Matching is on the URL's string form, so each row's links must come back unchanged from
    // QUrl::toString.
    opener.openable = [&](const QUrl &url) { return openable.contains(url.toString()); };
    QCOMPARE(openJumpLink(opener, value), !opened.isEmpty());
    const auto strings = [](const QList<QUrl> &urls) {
        QStringList out;
        for (const QUrl &u : urls)
            out << u.toString();
        return out;
    };
    QCOMPARE(strings(opener.asked), asked);
    QCOMPARE(strings(opener.opened), opened);
}

// Each row gives a link and whether the desktop opener claims it can open it.
void TestUrlOpener::desktopOpenerRefusesWhatItCannotHandle_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("can");
    QTest::addRow("https") << "https://tavrin.example/" << true;
    QTest::addRow("mailto") << "mailto:help@tavrin.example" << true;
    QTest::addRow("store scheme") << "itms-apps://itunes.example/app/1" << false;
    QTest::addRow("no scheme") << "tavrin.example/page" << false;
    QTest::addRow("empty") << "" << false;
}

void TestUrlOpener::desktopOpenerRefusesWhatItCannotHandle()
{
    QFETCH(QString, link);
    QFETCH(bool, can);
    // Only asks; nothing is opened on the test machine.
    QCOMPARE(DesktopUrlOpener().canOpenUrl(QUrl(link, QUrl::StrictMode)), can);
}

// Subject and body are percent-encoded, including &, = and +, which would otherwise split or
// change the query pairs; the newline becomes %0A.
void TestUrlOpener::mailtoEncodesTexts()
{
    const QUrl url = mailtoUrl(QStringLiteral("help@tavrin.example"), QStringLiteral("Tuner & me = 1+1"),
                               QStringLiteral("Line one\nTwo"));
    QCOMPARE(url.toString(QUrl::FullyEncoded),
             QStringLiteral("mailto:help@tavrin.example?subject=Tuner%20%26%20me%20%3D%201%2B1&body=Line%20one%0ATwo"));
    // With no address and no body, only the subject parameter appears.
    QCOMPARE(mailtoUrl(QString(), QStringLiteral("Hi")).toString(QUrl::FullyEncoded),
             QStringLiteral("mailto:?subject=Hi"));
}

QTEST_GUILESS_MAIN(TestUrlOpener)
#include "tst_urlopener.moc"
