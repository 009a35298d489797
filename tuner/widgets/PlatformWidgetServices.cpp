// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformWidgetServices.h"

#include "SoundPlayer.h"
#include "WidgetServices.h"

void installPlatformWidgetServices()
{
    // Static objects are built on the first call and live until exit, so the pointers placed in
    // services stay valid. A repeated call reuses them and only re-installs.
    static ListenerLevelSource levels;
    // The adapter is created once and never deleted, so any widget holding its pointer can use it
    // for the rest of the process.
    static auto* player = new SoundPlayerAdapter<SoundPlayer>(SoundPlayer::shared());
    WidgetServices services;
    services.levels = &levels;
    services.player = player;
    WidgetServices::setShared(services);
}
