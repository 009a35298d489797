// SPDX-License-Identifier: GPL-3.0-or-later
// The tuner window: no sub-command. Reads the window's options and starts the window with the
// real services wired to the application delegate.
#include "Commands.h"

#include "AnalyticsRecorder.h"
#include "ApplicationId.h"
#include "AppHome.h"
#include "AudioInput.h"
#include "BaseUtils.h"
#include "DefaultsStore.h"
#include "DeviceLayout.h"
#include "FFTListener.h"
#include "CommandLine.h"
#include "FileAudioSource.h"
#include "GuiAdapters.h"
#include "GuiOptions.h"
#include "Fonts.h"
#include "HttpClient.h"
#include "ImageProvider.h"
#include "InputRoute.h"
#include "JsonLinesSink.h"
#include "NotificationCenter.h"
#include "PlatformServices.h"
#include "QELAboutPage.h"
#include "PromoSetup.h"
#include "QELAppDelegate.h"
#include "QELFollow.h"
#include "QELFollowViewController.h"
#include "QmlLoadWatch.h"
#include "Screenshot.h"
#include "ScreenLayer.h"
#include "QuitOnSignals.h"
#include "ScreenSaverInhibitor.h"
#include "SingleInstance.h"
#include "SubscribeConfig.h"
#include "TuningSheetPresenter.h"
#include "UrlOpener.h"
#include "UsageRecording.h"
#include "WidgetServices.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

Q_IMPORT_QML_PLUGIN(Tavrin_TunerPlugin)
Q_IMPORT_QML_PLUGIN(Tavrin_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Tavrin_TuningsPlugin)
Q_IMPORT_QML_PLUGIN(Tavrin_OverlayPlugin)
Q_IMPORT_QML_PLUGIN(Tavrin_OutreachPlugin)
Q_IMPORT_QML_PLUGIN(Tavrin_PromoPlugin)

namespace {

constexpr const char* kUsage =
    "Usage: tavrin-tuner [OPTIONS]\n"
    "Opens the tuner window.\n\n"
    "  --device phone|tall|tablet   window form (default: chosen from the screen's size)\n"
    "  --input FILE                 tune an audio file, looped in real time, instead of a device\n"
    "  --input-type mic|instrument|auto\n"
    "                               treat the input as the microphone (quiet signals are cut\n"
    "                               harder) or an instrument lead; auto follows the route\n"
    "  --tracker precise|classic    precise readings (the stored preference, on by default) or\n"
    "                               the tracker alone, for this run only\n"
    "  --a4 HZ                      the reference pitch A4, whole Hz from 430 to 450, for this\n"
    "                               run only (default: the stored preference, else 440)\n"
    "  --home DIR                   keep preferences and user files under DIR\n"
    "  --screenshot PATH            render the window after --after seconds (default 2) into\n"
    "                               a PNG and exit; works without a display\n"
    "  --after SECONDS              delay before the screenshot, 0 to 3600\n"
    "  --dump-state                 with --screenshot: print the screen's state as JSON\n"
    "  --show SCREEN                open a tuning screen over the tuner first: presets, custom,\n"
    "                               custom-edit (the custom list in editing mode), editor (a new\n"
    "                               6-string tuning), strings (its string-count chooser),\n"
    "                               favorites or picker (starring presets); or the about page:\n"
    "                               about, share (its Twitter sheet) or follow (the follow page)\n"
    "  --subscribe-key KEY          the mailing-list service's key (32 hex digits, '-', data\n"
    "                               centre); better from TAVRIN_SUBSCRIBE_KEY or the defaults\n"
    "                               store, as other users can read a command line\n"
    "  --subscribe-list ID          the mailing list (10 hex digits; TAVRIN_SUBSCRIBE_LIST)\n"
    "  --subscribe-host HOST[:PORT] send subscriptions there instead of the service's host\n"
    "                               (TAVRIN_SUBSCRIBE_HOST; TAVRIN_SUBSCRIBE_CA_FILE: a PEM file\n"
    "                               of certificates to trust there)\n"
    "  --subscribe-send ADDRESS     with --show follow: type ADDRESS into the follow page's field\n"
    "                               once it has popped in, and send it\n"
    "  --tap-strings SECONDS        tap the strings one after another, one every SECONDS, as a\n"
    "                               user would (for long-running checks)\n"
    "  --package-server URL         fetch the notice and the advertisement list from this http\n"
    "                               or https server (default: TAVRIN_PACKAGE_SERVER, else the\n"
    "                               stored packageServer preference, else none: nothing is\n"
    "                               fetched and the shipped notice shows on the first run)\n"
    "  --help                       this text\n\n"
    "Every option takes its value as --opt VALUE or --opt=VALUE. Qt's own command-line\n"
    "options are not read; use its QT_* environment variables instead.\n\n"
    "One window per home: while a tuner runs with the same home, a new start brings its window\n"
    "forward and exits (0), or says the tuner runs but did not answer in 10 s (1). A --screenshot run\n"
    "renders on its own and leaves a running tuner alone.\n"
    "Exit status: 0 success; 1 the window, the home folder, the input file or the\n"
    "screenshot failed; 2 a usage error.\n\n"
    "Without a display: QT_QPA_PLATFORM=offscreen tavrin-tuner --screenshot out.png, or run the\n"
    "window under xvfb-run. Without a microphone the tuner still runs, with a dark meter and no\n"
    "note; use --input FILE to tune a recording.\n";

bool hasDisplay()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

} // namespace

int runGui(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();

    QString homeError;
    if (!AppHome::takeHomeOption(argc, argv, &homeError)) {
        return usageError("tavrin-tuner", homeError.toStdString());
    }
    GuiOptions options;
    std::string optionError;
    if (!parseGuiOptions(argc, argv, &options, &optionError))
        return usageError("tavrin-tuner", optionError);
    if (options.help) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    AppHome::applyApplicationNames();
    QString homeProblem;
    if (!AppHome::ensureUsable(&homeProblem)) {
        std::fprintf(stderr, "tavrin-tuner: %s\n", qPrintable(homeProblem));
        return kExitFailed;
    }
    const QString home = AppHome::path();

    // One window per home, so that two copies never write over each other's user files. A
    // screenshot run is a one-off rendering that changes no user file: it takes no part.
    std::unique_ptr<SingleInstance> instance;
    if (options.screenshot.isEmpty()) {
        instance = std::make_unique<SingleInstance>(home);
        // Asking a running tuner needs an event dispatcher, and there may be no display yet:
        // a plain application object for the while, the window's own comes after.
        SingleInstance::Outcome outcome;
        {
            int coreArgc = 1;
            QCoreApplication asking(coreArgc, argv);
            outcome = instance->claim();
        }
        switch (outcome) {
        case SingleInstance::Outcome::First:
            break;
        case SingleInstance::Outcome::Raised:
            std::printf("tavrin-tuner: the tuner is already running with the home %s; its window "
                        "was brought forward\n", qPrintable(home));
            return kExitOk;
        case SingleInstance::Outcome::NoAnswer:
            std::fprintf(stderr, "tavrin-tuner: the tuner is already running with the home %s but "
                                 "did not answer; start it with another --home to run two\n",
                         qPrintable(home));
            return kExitFailed;
        case SingleInstance::Outcome::Failed:
            std::fprintf(stderr, "tavrin-tuner: %s\n", qPrintable(instance->problem()));
            return kExitFailed;
        }
    }

    // A screenshot needs no screen: render offscreen unless a platform was chosen.
    if (!options.screenshot.isEmpty() && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!hasDisplay()) {
        std::fputs("tavrin-tuner: no display found. Run the window under xvfb-run, or render it\n"
                   "offscreen: QT_QPA_PLATFORM=offscreen tavrin-tuner --screenshot out.png\n",
                   stderr);
        return kExitFailed;
    }

    // Qt gets no arguments: ours are read above, and Qt would take some of them (or a look-
    // alike such as "--device=...") as its own. Its settings come from QT_* variables.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    AppHome::applyApplicationNames();
    // The launcher's name: the desktop matches the window to its menu entry and icon by it.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(kApplicationId))));
    if (instance)
        instance->listen();  // a start meanwhile is answered once the window runs

    std::optional<DeviceForm> form = options.form;
    const InputType inputType = options.inputType;

    const std::shared_ptr<JsonLinesSink> usageSink = startUsageRecording(home);

    DefaultsStore& defaults = DefaultsStore::standard();
    BaseUtils::prepareDefaults(defaults);  // before the store exists: keeps the user's files

    FFTListener* listener = FFTListener::sharedListener();
    std::unique_ptr<FileAudioSource> fileSource;
    std::unique_ptr<InputRoute> route;
    AudioInput* liveInput = nullptr;
    if (!options.input.isEmpty()) {
        fileSource = std::make_unique<FileAudioSource>();
        QString error;
        if (!fileSource->load(options.input, &error)) {
            std::fprintf(stderr, "tavrin-tuner: %s\n", qPrintable(error));
            return kExitFailed;
        }
        listener->setAudioBackend(fileSource.get());
        route = std::make_unique<FileRoute>(inputType == InputType::Mic);
    } else {
        AudioInput* input = AudioInput::shared();
        liveInput = input;
        input->setInputType(inputType);
        // Without a device the window still runs (no note, a dark meter): say why, and how
        // to tune anyway. Reported once per new problem; the input keeps looking.
        QObject::connect(input, &AudioInput::problemChanged, &app, [](const QString& problem) {
            if (!problem.isEmpty()) {
                std::fprintf(stderr, "tavrin-tuner: %s The tuner runs without input; plug in a "
                                     "device, or tune a recording with --input FILE.\n",
                             qPrintable(problem));
            }
        });
        listener->setAudioBackend(input);
        route = std::make_unique<DeviceRoute>(*input);
    }

    // The string widgets play their reference sounds through the shared player and read the
    // listener's level.
    LazySoundPlayer player;
    WidgetServices widgetServices;
    widgetServices.player = &player;
    WidgetServices::setShared(widgetServices);

    ListenerPitchSource pitch(*listener);
    StoreTunings tunings;
    DefaultsPreferences prefs(defaults);
    RecorderUsage usage(AnalyticsRecorder::shared());
    CenterNotifications notifications(*NotificationCenter::defaultCenter());
    DesktopUrlOpener urlOpener;

    // The tuning screens, presented inside the tuner view's screen layer once the window exists.
    BaseUtilsTuningStore tuningStore(BaseUtils::sharedBaseUtils());
    TuningScreenServices screenServices;
    screenServices.store = &tuningStore;
    screenServices.notifications = NotificationCenter::defaultCenter();
    screenServices.usage = &usage;
    QQuickWindow* tunerWindow = nullptr;
    TuningSheetPresenter tuningScreens(screenServices, [&tunerWindow] { return findScreenLayer(tunerWindow); });

    // The about page, the share sheet and the follow page with its subscription.
    OutreachServices outreach;
    outreach.usage = &usage;
    outreach.urls = &urlOpener;
    outreach.http = networkHttpClient();
    outreach.copyText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    SubscribeSources subscribeSources;
    subscribeSources.optionKey = options.subscribeKey;
    subscribeSources.optionList = options.subscribeList;
    subscribeSources.optionHost = options.subscribeHost;
    subscribeSources.prefs = &prefs;
    QStringList subscribeWarnings;
    outreach.subscribe = loadSubscribeConfig(subscribeSources, &subscribeWarnings);
    for (const QString& warning : subscribeWarnings)
        std::fprintf(stderr, "tavrin-tuner: %s\n", qPrintable(warning));
    QELFollow::current()->setServices(outreach);
    QELAboutPage aboutPage(outreach, [&tunerWindow] { return findScreenLayer(tunerWindow); });
    // The about page's area for the maker's other apps shows the advertisement exchange list,
    // put there once the page's view exists (it is made on first show).
    QObject::connect(&aboutPage, &QELAboutPage::shownChanged, &app, [&app, &tunerWindow] {
        QTimer::singleShot(0, &app, [&tunerWindow] {
            if (tunerWindow)
                AppPromo::placeExchangeList(tunerWindow->contentItem());
        });
    });
    // The promotional packages: the notice over the tuner and the advertisement exchange.
    std::string serverWarning;
    const QString packageServer = AppPromo::packageServer(options.packageServer, defaults, &serverWarning);
    if (!serverWarning.empty())
        std::fprintf(stderr, "tavrin-tuner: %s\n", serverWarning.c_str());
    PromoContext promoBase;
    promoBase.defaults = &defaults;
    promoBase.notifications = NotificationCenter::defaultCenter();
    promoBase.views = {&urlOpener, &AnalyticsRecorder::shared()};
    AppPromo promo(promoBase, packageServer, [&tunerWindow] { return findScreenLayer(tunerWindow); });

    QELAppDelegate::Services services;
    services.recorder = &AnalyticsRecorder::shared();
    services.notifications = NotificationCenter::defaultCenter();
    services.urlOpener = &urlOpener;
    // Released when the window closes (below), or by the desktop when the process ends.
    ScreenSaverInhibitor screenAwake(QString::fromLatin1(kApplicationId));
    services.disableIdleTimer = [&screenAwake] { screenAwake.inhibit(QStringLiteral("Tuning an instrument")); };
    services.startListener = [listener] { listener->listen(); };
    services.checkNewAD = [&promo] { promo.checkNewAD(); };
    services.controller.pitch = &pitch;
    services.controller.route = route.get();
    services.controller.tunings = &tunings;
    services.controller.prefs = &prefs;
    services.controller.a4 = options.a4;
    services.controller.preciseReadings = options.preciseReadings;
    services.controller.usage = &usage;
    services.controller.notifications = &notifications;
    services.controller.tuningScreens = &tuningScreens;
    services.controller.about = &aboutPage;
    services.controller.notices = &promo;
    services.controller.imageExists = &ImageProvider::exists;
    services.controller.highDensityScreen = app.primaryScreen() && app.primaryScreen()->devicePixelRatio() > 1.0;
    QmlLoadWatch qmlLoads;  // declared before the delegate: it outlives the engine
    services.prepareEngine = [&qmlLoads](QQmlApplicationEngine& engine) {
        ImageProvider::installInto(engine);
        qmlLoads.watch(engine);
    };

    if (!form) {
        const QScreen* screen = app.primaryScreen();
        form = chooseDeviceForm(screen ? screen->availableSize() : QSize(320, 480));
    }

    QELAppDelegate delegate(services);
    if (!delegate.didFinishLaunching(*form)) {
        if (!qmlLoads.failed())  // a failed QML file has said so already
            std::fprintf(stderr, "tavrin-tuner: the window could not be created\n");
        return kExitFailed;
    }

    tunerWindow = delegate.window();
    if (instance) {
        QObject::connect(instance.get(), &SingleInstance::activationRequested, tunerWindow, [tunerWindow] {
            tunerWindow->setWindowStates(tunerWindow->windowStates() & ~Qt::WindowMinimized);
            tunerWindow->show();
            if (QGuiApplication::platformName() != QLatin1String("offscreen")) {  // nothing to raise there
                tunerWindow->raise();
                tunerWindow->requestActivate();
            }
        });
    }
    if (liveInput) {
        // The screen says in a few words what stderr says in full, and clears when input
        // returns. The input may have failed already while the window was made.
        QELViewController* tuner = delegate.viewController();
        const auto showProblem = [tuner, liveInput](const QString& problem) {
            tuner->setInputProblem(problem, !liveInput->routeName().isEmpty());
        };
        QObject::connect(liveInput, &AudioInput::problemChanged, tuner, showProblem);
        if (!liveInput->problem().isEmpty())
            showProblem(liveInput->problem());
    }
    if (QELAboutPage::screenNames().contains(options.show)) {
        delegate.viewController()->showAbout();
        aboutPage.showScreen(options.show);
        if (!options.subscribeSend.isEmpty()) {
            // After the pop-in, as a user would type it.
            QTimer::singleShot(700, &app, [address = options.subscribeSend] {
                if (QELFollowViewController* page = QELFollow::current()->vc()) {
                    page->setEmail(address);
                    page->sendRequest();
                }
            });
        }
    } else if (!options.show.isEmpty()) {
        const QELViewController* tuner = delegate.viewController();
        tuningScreens.showScreen(options.show, TuningTab(tuner->currentTab()), tuner->currentTuningMode());
    }

    // A stand-in user for long runs: taps the next string, round the row, every few seconds.
    QTimer taps;
    if (options.tapSeconds > 0.0) {
        QELViewController* tuner = delegate.viewController();
        QObject::connect(&taps, &QTimer::timeout, tuner, [tuner, next = 0]() mutable {
            const int count = tuner->stringRow()->count();
            if (count > 0) {
                next %= count;
                tuner->playSound(next++);
            }
        });
        taps.start(qMax(1, qRound(options.tapSeconds * 1000.0)));
    }

    // The session's end (SIGTERM, SIGHUP) or Ctrl+C leaves through the same door as closing
    // the window.
    QuitOnSignals quitOnSignals;
    WindowCapture capture(*delegate.window(), *delegate.viewController(), sinceStart);
    if (!options.screenshot.isEmpty())
        capture.schedule(options.screenshot, options.afterSeconds, options.dumpState);
    const int rc = app.exec();
    delegate.viewController()->viewWillDisappear();
    screenAwake.release();
    listener->stop();
    if (usageSink)
        usageSink->flush();
    return capture.status() != 0 ? capture.status() : rc;
}
