// SPDX-License-Identifier: GPL-3.0-or-later
// The real tuner window over the tests' stand-ins: the delegate's services for a window that
// loads the real QML and pictures but starts no listener and no tick.
#pragma once

#include "ImageProvider.h"
#include "QELAppDelegate.h"
#include "TunerFakes.h"

#include <QQmlApplicationEngine>

struct WindowFakes {
    FakePitch pitch;
    FakeRoute route;
    FakeTunings tunings = sampleCatalogue();
    FakePrefs prefs;
    FakeUsage usage;

    QELAppDelegate::Services services()
    {
        QELAppDelegate::Services s;
        s.startListener = [] {};
        s.controller.pitch = &pitch;
        s.controller.route = &route;
        s.controller.tunings = &tunings;
        s.controller.prefs = &prefs;
        s.controller.usage = &usage;
        s.controller.startTimer = false;
        s.createWindow = true;
        s.prepareEngine = [](QQmlApplicationEngine& engine) { ImageProvider::installInto(engine); };
        return s;
    }
};
