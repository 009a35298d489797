// SPDX-License-Identifier: GPL-3.0-or-later
// The about page's buttons, the share sheet, the alerts and the follow buttons: one table of
// taps and alert choices, each row checking the events recorded and the links opened through
// the recording opener. Then the share buttons' availability and the about page's toggle on
// the tuner.
#include "OutreachRig.h"
#include "QELAboutPage.h"
#include "QELFollow.h"
#include "QELFollowViewController.h"
#include "QELViewController.h"

#include <QSysInfo>
#include <QUrlQuery>
#include <QtTest>

namespace {

// What the desktop opener takes: web and mail links; never a store app's scheme.
bool webOrMail(const QUrl& url)
{
    // Only valid http, https and mailto URLs count, so any other scheme is refused in every row.
    return url.isValid() && QStringList{"http", "https", "mailto"}.contains(url.scheme());
}

struct Presenter : AboutPresenter {
    // One entry per setAboutPageShown call, in order, so a call that should not happen shows up as
    // an extra entry.
    QList<bool> calls;
    void setAboutPageShown(bool shown) override { calls << shown; }
};

} // namespace

class TestOutreachButtons : public QObject {
    Q_OBJECT

private slots:
    void buttons_data()
    {
        // Picks what the recording opener accepts in this row: everything web or mail, web only,
        // or nothing.
        QTest::addColumn<QString>("openable");  // "web+mail", "web", "nothing"
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("opened");  // the start of each link handed to the recording
                                                   // opener: data only, nothing is fetched

        const QString all = QStringLiteral("web+mail");
        QTest::newRow("tweet, post") << all << QStringList{"tweet", "post"}
                                     << QStringList{"TweetMe_Click", "TweetMe_Send"}
                                     << QStringList{"https://twitter.com/intent/tweet?text=Tavrin%20Tuner%20rocks"};
        QTest::newRow("facebook, cancel") << all << QStringList{"facebook", "cancel"}
                                          << QStringList{"FacebookMe_Click", "FacebookMe_Cancelled"} << QStringList{};
        QTest::newRow("weibo, copy, post") << all << QStringList{"weibo", "copy", "post"}
                                           << QStringList{"WeiboMe_Click", "WeiboMe_Send"}
                                           << QStringList{"https://service.weibo.com/share/share.php?url="};
        // With nothing openable, only the click is recorded. The alert answered with 0, and the
        // post after it, record nothing and open nothing.
        QTest::newRow("tweet with no browser") << "nothing" << QStringList{"tweet", "alert:0", "post"}
                                               << QStringList{"TweetMe_Click"} << QStringList{};
        QTest::newRow("rate, review") << all << QStringList{"rate", "alert:1"}
                                      << QStringList{"RateMe_Click", "RateMe_AgreeJump"}
                                      << QStringList{"https://apps.apple.com/app/id"};
        QTest::newRow("rate, cancel") << all << QStringList{"rate", "alert:0"} << QStringList{"RateMe_Click"}
                                      << QStringList{};
        QTest::newRow("feedback") << all << QStringList{"feedback"} << QStringList{"Feedback_Click"}
                                  << QStringList{"mailto:feedback@tavrintuner.com?subject=Tavrin%20Tuner%201.0%20feedback&body=%7C"};
        // With mail refused, the feedback tap records a different event and opens the web page
        // instead of a mail link.
        QTest::newRow("feedback with no mail program") << "web" << QStringList{"feedback"}
                                                       << QStringList{"Feedback_Click_Jump"}
                                                       << QStringList{"https://www.tavrintuner.com/"};
        QTest::newRow("adapter, open") << all << QStringList{"mic", "purchase", "alert:1"}
                                       << QStringList{"InputMicInstr_Open", "ClipMicPurchase_Click", "ClipMicPurchase_AgreeJump"}
                                       << QStringList{"https://www.tavrintuner.com/clip-mic/"};
        // The first alert:0 dismisses the purchase alert. The alert:1 after it finds no alert open
        // and adds no event or link.
        QTest::newRow("adapter, cancel") << all << QStringList{"mic", "purchase", "alert:0", "alert:1"}
                                         << QStringList{"InputMicInstr_Open", "ClipMicPurchase_Click"} << QStringList{};
        // Each alert answers with its own handler: "Open" on the rate alert is its second
        // button and rates; it never opens the adapter page.
        QTest::newRow("rate then adapter") << all << QStringList{"rate", "alert:1", "purchase", "alert:0"}
                                           << QStringList{"RateMe_Click", "RateMe_AgreeJump", "ClipMicPurchase_Click"}
                                           << QStringList{"https://apps.apple.com/app/id"};
        QTest::newRow("follow buttons") << all << QStringList{"follow", "facebook-page"}
                                        << QStringList{"TwitterPage_Jump", "FacebookPage_Jump"}
                                        << QStringList{"https://twitter.com/tavrintuner", "https://www.facebook.com/tavrintuner"};
    }

    void buttons()
    {
        QFETCH(QString, openable);
        QFETCH(QStringList, taps);
        QFETCH(QStringList, events);
        QFETCH(QStringList, opened);

        OutreachRig rig;
        // "nothing" refuses every URL, "web" refuses only mailto, and both otherwise defer to
        // webOrMail.
        rig.urls.openable = [openable](const QUrl& url) {
            if (openable == QLatin1String("nothing"))
                return false;
            if (openable == QLatin1String("web") && url.scheme() == QLatin1String("mailto"))
                return false;
            return webOrMail(url);
        };
        QELFollow follow;
        // Each services() call fills a new struct, but every copy points at the same usage log,
        // opener and copied list.
        follow.setServices(rig.services());
        QELAboutPage about(rig.services(), {}, &follow);
        QELFollowViewController followPage(rig.services());
        // Cleared so any records made while the pages were built do not count toward the row's
        // events.
        rig.usage.log.clear();
        for (const QString& tap : taps) {
            // Each tap name maps to one page call, and "alert:N" answers the open alert with
            // button N. An unknown name fails the row.
            if (tap == QLatin1String("tweet")) about.tweetMe();
            else if (tap == QLatin1String("facebook")) about.facebookMe();
            else if (tap == QLatin1String("weibo")) about.weiboMe();
            else if (tap == QLatin1String("post")) about.shareSheet()->post();
            else if (tap == QLatin1String("cancel")) about.shareSheet()->cancel();
            else if (tap == QLatin1String("copy")) about.shareSheet()->copy();
            else if (tap == QLatin1String("rate")) about.jumpToAPPStore();
            else if (tap == QLatin1String("feedback")) about.sendFeedback();
            else if (tap == QLatin1String("mic")) about.showInputMicInstr();
            else if (tap == QLatin1String("purchase")) about.showInputPurchasePage();
            else if (tap.startsWith(QLatin1String("alert:"))) about.alertButtonClicked(tap.mid(6).toInt());
            else if (tap == QLatin1String("follow")) followPage.follow();
            else if (tap == QLatin1String("facebook-page")) followPage.linkToFacebook();
            else QFAIL(qPrintable(tap));
        }
        QCOMPARE(rig.usage.log, events);
        // Counts must match exactly, but each link is checked only by its start, since what
        // follows the start can vary.
        QCOMPARE(rig.urls.opened.size(), opened.size());
        for (int i = 0; i < opened.size(); ++i) {
            const QString link = rig.urls.opened.at(i).toString(QUrl::FullyEncoded);
            QVERIFY2(link.startsWith(opened.at(i)), qPrintable(link));
        }
        // No row may leave an alert open once its taps are done.
        QVERIFY(!about.alertShown());
        if (taps.contains(QStringLiteral("copy"))) {
            // Copy puts the share text into the copy function exactly once, with the site link at
            // its end.
            QCOMPARE(rig.copied.size(), 1);
            QVERIFY(rig.copied.first().startsWith(QStringLiteral("Tavrin Tuner 太帅了")));
            QVERIFY(rig.copied.first().endsWith(QStringLiteral(" https://www.tavrintuner.com/")));
        }
    }

    // The sheet's text is the user's: an edited text is what the share address carries.
    void editedTextIsPosted()
    {
        OutreachRig rig;
        QELFollow follow;
        QELAboutPage about(rig.services(), {}, &follow);
        about.tweetMe();
        QVERIFY(about.shareSheet()->shown());
        QCOMPARE(about.shareSheet()->text(), QStringLiteral("Tavrin Tuner rocks! Tune your guitar in the easiest way! @tavrintuner"));
        // &, = and # would break the query unless encoded, so decoding the "text" item must give
        // back exactly the edited text.
        about.shareSheet()->setText(QStringLiteral("Tuned & ready = #1"));
        QVERIFY(about.shareSheet()->post());
        QVERIFY(!about.shareSheet()->shown());
        const QUrlQuery query(rig.urls.opened.constLast());
        QCOMPARE(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), QStringLiteral("Tuned & ready = #1"));
        QCOMPARE(query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded), QStringLiteral("https://www.tavrintuner.com/"));
    }

    // The share buttons start hidden and show on the next turn only where a web link opens.
    void shareButtonsFollowTheSystem()
    {
        for (bool web : {true, false}) {
            OutreachRig rig;
            rig.urls.openable = [web](const QUrl& url) { return web && webOrMail(url); };
            QELFollow follow;
            QELAboutPage about(rig.services(), {}, &follow);
            // Before any event is processed the buttons are fully transparent. A single
            // processEvents pass decides them.
            QCOMPARE(about.tweetAlpha(), 0.0);
            QCoreApplication::processEvents();
            const qreal expected = web ? 1.0 : 0.0;
            QCOMPARE(about.tweetAlpha(), expected);
            QCOMPARE(about.facebookAlpha(), expected);
            QCOMPARE(about.weiboAlpha(), expected);
        }
    }

    void feedbackMail()
    {
        // The body joins device and version between bars, with a bar at each end.
        QCOMPARE(QELAboutPage::feedbackBody(QStringLiteral("iPad"), QStringLiteral("6.1")), QStringLiteral("|iPad|6.1|"));
        OutreachRig rig;
        QELFollow follow;
        QELAboutPage about(rig.services(), {}, &follow);
        const QUrl url = about.feedbackUrl();
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("feedback@tavrintuner.com"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Tavrin Tuner 1.0 feedback"));
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
                 QStringLiteral("|%1|%2|").arg(QSysInfo::productType(), QSysInfo::productVersion()));
    }

    // The "i" button opens and closes the page as one timed event; the blocker closes an open
    // page and does nothing to a closed one.
    void aboutToggleOnTheTuner()
    {
        UsageLog usage;
        Presenter presenter;
        QELViewController::Services services;
        services.usage = &usage;
        services.about = &presenter;
        // Turned off so that constructing the controller starts no timer in this test.
        services.startTimer = false;
        QELViewController tuner(services);
        // The blocker on a closed page must not call the presenter at all, which is why the list
        // below has no leading false.
        tuner.blockerTapped();
        QVERIFY(!tuner.aboutIsShown());
        tuner.showAbout();
        QVERIFY(tuner.aboutIsShown());
        tuner.blockerTapped();
        QVERIFY(!tuner.aboutIsShown());
        tuner.showAbout();
        // A second showAbout while the page is open closes it, giving the fourth call (false) and
        // the second timed-end.
        tuner.showAbout();
        QCOMPARE(presenter.calls, (QList<bool>{true, false, true, false}));
        QCOMPARE(usage.log, (QStringList{"timed:AboutPage_Read", "timed-end:AboutPage_Read",
                                         "timed:AboutPage_Read", "timed-end:AboutPage_Read"}));
    }
};

QTEST_MAIN(TestOutreachButtons)
#include "tst_outreach_buttons.moc"
